' PALETTE USING from a dynamic LONG array (far memory), -1 keeping an
' attribute; PALETTE alone restoring the mode's colours; WIDTH in a
' graphics mode only naming its own grid.
'$DYNAMIC
DEFINT A-Z
DIM colours&(255)
SCREEN 13
FOR i = 0 TO 255: colours&(i) = -1: NEXT
colours&(1) = 63: colours&(2) = 63 * 65536
PALETTE USING colours&(0)
PRINT "dac 1:"; Dac$(1); " dac 2:"; Dac$(2); " dac 3:"; Dac$(3)
PALETTE
PRINT "restored dac 1:"; Dac$(1); " dac 2:"; Dac$(2)
ON ERROR GOTO failed
WIDTH 40
PRINT "width 40 stays"
WIDTH 80
DIM few&(10)
PALETTE USING few&(0)
END
failed:
PRINT "error"; ERR
RESUME NEXT

FUNCTION Dac$ (entry)
    OUT &H3C7, entry
    r = INP(&H3C9): g = INP(&H3C9): b = INP(&H3C9)
    Dac$ = STR$(r) + STR$(g) + STR$(b)
END FUNCTION
