#include "formats/element_types.h"

int element_node_count(int type) {
    switch (type) {
    case 2: case 4: case 5: case 9: case 13: return 2;
    case 6: return 3;
    case 17: return 4;
    case 3: case 14: case 15: case 18: case 24: return 6;
    case 1: case 7: case 8: case 20: case 23: return 8;
    case 16: return 10;
    case 11: case 12: case 22: return 12;
    case 19: case 21: return 16;
    case 10: return 20;
    default: return 0;
    }
}
