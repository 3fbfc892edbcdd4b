' A statement works out its arguments from left to right: a FUNCTION with
' something to show tells the order.
DECLARE FUNCTION Say% (n%)
LOCATE Say%(3), Say%(4)
PRINT
COLOR Say%(7), Say%(0)
PRINT
VIEW PRINT Say%(2) TO Say%(20)
PRINT
SOUND Say%(0), Say%(1)
PRINT
PCOPY Say%(0), Say%(1)
PRINT
OPEN "O", Say%(1), "ORDER" + CHR$(48 + Say%(2)) + ".TXT"
PRINT
WIDTH #Say%(1), Say%(40)
PRINT
CLOSE
OPEN "ORDER" + CHR$(48 + Say%(2)) + ".TXT" FOR INPUT AS Say%(3)
PRINT
CLOSE
NAME "ORDER" + CHR$(48 + Say%(2)) + ".TXT" AS "ORDER" + CHR$(48 + Say%(5)) + ".TXT"
PRINT
KILL "ORDER5.TXT"

FUNCTION Say% (n%)
    PRINT n%;
    Say% = n%
END FUNCTION
