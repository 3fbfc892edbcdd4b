' RESUME and RESUME NEXT go back into the procedure invocation whose
' statement failed, when the handler was set inside a SUB.
DECLARE SUB Probe ()
DECLARE SUB Retry ()
DECLARE SUB Outer ()
DECLARE SUB Leave ()
DECLARE SUB CheckScreen ()
DECLARE FUNCTION Half! (n!)
DEFINT A-Z
DIM SHARED InitRow, MaxColors, Tries, Mode
Probe
PRINT "back from Probe"
Retry
PRINT "back from Retry after"; Tries; "tries"
Outer
Leave
PRINT "not here"
Left:
PRINT "left the procedures, ERR now"; ERR
CheckScreen
PRINT "InitRow"; InitRow; "MaxColors"; MaxColors
END

Trap:
    PRINT "trapped"; ERR
    SELECT CASE Mode
        CASE 0: RESUME NEXT
        CASE 1: Tries = Tries + 1: RESUME
        CASE 2: RESUME Left
    END SELECT

ScreenTrap:
    IF InitRow = 50 THEN
        InitRow = 43
    ELSE
        InitRow = 25
    END IF
    RESUME

SUB CheckScreen
    ON ERROR GOTO ScreenTrap
    InitRow = 50
    LOCATE InitRow, 1
    MaxColors = 15
    SCREEN 1
    SCREEN 0
    ON ERROR GOTO 0
END SUB

FUNCTION Half! (n!)
    ERROR 11
    Half! = n! / 2
END FUNCTION

SUB Leave
    Mode = 2
    ERROR 7
    PRINT "not here either"
END SUB

SUB Outer
    Local = 7
    PRINT "half"; Half!(CSNG(Local))
    PRINT "Outer's own Local still"; Local
END SUB

SUB Probe
    ON ERROR GOTO Trap
    Mode = 0
10  ERROR 5
    PRINT "after the error, in Probe"
END SUB

SUB Retry
    Mode = 1
    Tries = 0
    x = 10 \ Tries
    PRINT "x ="; x
    Mode = 0
END SUB
