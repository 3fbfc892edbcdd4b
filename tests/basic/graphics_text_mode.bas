' Every graphics statement in SCREEN 0 is Illegal function call when it
' runs, so that a program's own fallback is taken.
ON ERROR GOTO refused
DIM a%(10)
PSET (1, 1): PRESET (1, 1): LINE (0, 0)-(5, 5): CIRCLE (5, 5), 3
PAINT (1, 1): DRAW "R5": GET (0, 0)-(1, 1), a%: PUT (0, 0), a%
VIEW (0, 0)-(5, 5): WINDOW (0, 0)-(5, 5): x = POINT(1, 1): x = POINT(0)
x = PMAP(1, 0)
PRINT "errors:"; n
PALETTE 1, 2
PRINT "palette on a VGA in text mode works"
PCOPY 0, 1
PRINT "pcopy too"
END
refused:
n = n + 1
IF ERR <> 5 THEN PRINT "unexpected"; ERR
RESUME NEXT
