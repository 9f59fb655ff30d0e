// Reads a COSMOS model in the comma form of its commands, one command a line, an
// optional ";" at its end, names in any letter case:
//   ND,node,x,y,z                     a node
//   EGROUP,group,TETRA4|TETRA10|PLANE2D|SHELL3|SHELL4|SHELL6|SHELL8
//   EL,element,VL|SF,group,count,n1,...,ncount
//                                     an element of a group; its material set and
//                                     real constants are the group's number
//   MPROP,group,EX,value[,NUXY,value] material values of a group (any order)
//   RCONST,group,set,first,count,thickness
//                                     the thickness of plane and shell elements
//   DND,node,UX|UY|UZ|RX|RY|RZ|AL,value    a prescribed displacement
//   FND,node,FX|FY|FZ|MX|MY|MZ,value       a nodal force or moment
//   PEL,element,face,value            a pressure: face 1 to 4 of a tetrahedron in
//                                     the program's face numbering plus one; any
//                                     face loads a shell element whole
// Node orders are the NASTRAN ones of the same shapes.
#pragma once

#include "vykg/foreign_model.h"

#include <string>
#include <string_view>

namespace vykg {

void read_cosmos_text(std::string_view text, ForeignModel& model);

// False when the file cannot be read.
bool read_cosmos_file(const std::string& path, ForeignModel& model);

}  // namespace vykg
