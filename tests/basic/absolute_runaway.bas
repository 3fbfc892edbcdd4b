' A routine that never returns (JMP $) is stopped after its budget of
' instructions instead of holding the program for ever.
DEF SEG = &H7000
POKE 0, &HEB: POKE 1, &HFE
PRINT "calling"
CALL ABSOLUTE(0)
PRINT "not reached"
