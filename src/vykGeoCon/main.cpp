#include "geocon.h"

int main(int argc, char** argv)
{
    return vykGeoCon_main(argc, argv);
}
