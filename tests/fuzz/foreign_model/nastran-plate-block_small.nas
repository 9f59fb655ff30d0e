ID block
SOL 101
CEND
BEGIN BULK
$ a block of one hexahedron and two wedges
GRID    10              0.      0.      0.
GRID    20              0.      0.      1.
GRID    30              0.      1.      0.
GRID    40              0.      1.      1.
GRID    50              1.      0.      0.
GRID    60              1.      0.      1.
GRID    70              1.      1.      0.
GRID    80              1.      1.      1.
GRID    90              2.      0.      0.
GRID    100             2.      0.      1.
GRID    110             2.      1.      0.
GRID    120             2.      1.      1.
CHEXA   1       7       10      50      70      30      20      60      +C1
+C1     80      40
CPENTA  2       7       50      90      110     60      100     120
CPENTA  3       7       50      110     70      60      120     80
PSOLID  7       4
MAT1    4       2.1+5           .3
SPC1    1       123     10      THRU    40
SPC     1       90      3       -1.-3
FORCE   1       120             10.     0.      0.      -1.
PLOAD4  1       1       2.5                             50      80
PLOAD4  1       2       4.-1                            90      120
CBAR    9       1       10      50
ENDDATA
