' A routine that runs into an opcode the processor does not have ends the
' program with an error naming ABSOLUTE and where it stopped.
DEF SEG = &H7000
POKE 0, &H90: POKE 1, &HF: POKE 2, &HFF
PRINT "calling"
CALL ABSOLUTE(0)
PRINT "not reached"
