' Each graphics mode's size: PSET at its last pixel reads back, POINT one
' past it is -1; a mode the adapter lacks is Illegal function call.
ON ERROR GOTO lacking
FOR i = 1 TO 9
    READ mode, w, h, colours
    ok = -1
    SCREEN mode
    IF ok THEN
        PSET (w - 1, h - 1), colours - 1
        PSET (0, 0), 1
        a = POINT(w - 1, h - 1): b = POINT(w, h - 1): c = POINT(w - 1, h): d = POINT(0, 0)
        SCREEN 0
        PRINT "SCREEN"; mode; ":"; a; b; c; d
    END IF
NEXT
END
lacking:
PRINT "SCREEN"; mode; ": error"; ERR
ok = 0
RESUME NEXT
DATA 1, 320, 200, 4
DATA 2, 640, 200, 2
DATA 7, 320, 200, 16
DATA 8, 640, 200, 16
DATA 9, 640, 350, 16
DATA 10, 640, 350, 4
DATA 11, 640, 480, 2
DATA 12, 640, 480, 16
DATA 13, 320, 200, 256
