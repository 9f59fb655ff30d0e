// Hands one fuzz input to a reader the way the programs meet it: as a file of its
// own in a private folder (most readers take a path), or as the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vykfuzz {

// The private folder of this process, made on first use and removed at exit.
const std::string& scratch_folder();

// Writes the input into scratch_folder()/name; returns its path. A file that
// cannot be written ends the process: the target could not test anything.
std::string write_input(const std::uint8_t* data, std::size_t size, const char* name);

std::string as_text(const std::uint8_t* data, std::size_t size);

}  // namespace vykfuzz

// The entry point of every target; libFuzzer calls it, and so does the replay
// program that runs a corpus once in the normal and the sanitizer builds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
