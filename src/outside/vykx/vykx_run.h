// One run of vykx in a folder. Export words write "vykx.dxf" from the folder's
// files: -i1tx the structure "vyki1.txt", -iatx also "vyki2.txt", "vyki3.txt" and
// "vyki5.txt", -nitx the mapped mesher's input "vykni.txt". Import words read
// "vykx.dxf": -i1fx writes "vyki1.txt", -iafx also the other three files the
// drawing holds, -nifx writes "vykni.txt". The report goes to "vykx.log"; a
// failure is its line with "###". Old outputs are deleted first, so that a failed
// run leaves none behind.
#pragma once

#include <string>
#include <vector>

namespace vykx {

// Exit code: 0 when every output file is complete, 1 otherwise.
int run(const std::string& folder, const std::vector<std::string>& arguments);

}  // namespace vykx
