' What the statements draw is in the adapter's memory, and what a program
' POKEs and OUTs there the statements see.
SCREEN 13
VIEW PRINT 1 TO 2
DEF SEG = &HA000
PSET (7, 100), 44
PRINT "pset seen by peek"; PEEK(100 * 320& + 7)
POKE 101 * 320& + 2, 99
PRINT "poke seen by point"; POINT(2, 101)
PALETTE 1, 63 + 256 * 32
OUT &H3C7, 1
PRINT "palette in the dac"; INP(&H3C9); INP(&H3C9); INP(&H3C9)
OUT &H3C8, 2: OUT &H3C9, 10: OUT &H3C9, 20: OUT &H3C9, 30
SCREEN 12
VIEW PRINT 1 TO 2
PSET (0, 100), 5
OUT &H3CE, 4: OUT &H3CF, 0: a = PEEK(8000)
OUT &H3CE, 4: OUT &H3CF, 2: b = PEEK(8000)
PRINT "planes 0 and 2 of the pixel: "; HEX$(a); " "; HEX$(b)
OUT &H3C4, 2: OUT &H3C5, 8
POKE 8080, &H80
PRINT "map mask write"; POINT(0, 101)
OUT &H3C4, 2: OUT &H3C5, 15
SCREEN 0
PRINT "text again"
