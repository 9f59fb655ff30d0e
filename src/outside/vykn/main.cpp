// vykn: meshes the superelements of "vykni.txt" in the working directory by their
// mesh rules and writes "vyki1.txt"; its report goes to "vykn.log".
#include "vykn/mapped_mesher.h"

int main() { return vykn::run("."); }
