' GET's array: the width in bits, the height, then the planes row by row;
' PUT with each action; XOR twice restores the screen.
DEFINT A-Z
DIM a(1000), b(1000)
SCREEN 13
VIEW PRINT 1 TO 2
PSET (10, 120), 200
GET (10, 120)-(12, 121), a
PRINT "13:"; a(0); a(1); a(2) AND 255; a(2) \ 256; a(3)
SCREEN 1
VIEW PRINT 1 TO 2
PSET (10, 120), 2
GET (10, 120)-(12, 121), a
PRINT "1:"; a(0); a(1); HEX$(a(2))
SCREEN 12
VIEW PRINT 1 TO 2
PSET (10, 120), 5
GET (10, 120)-(12, 121), a
PRINT "12:"; a(0); a(1); HEX$(a(2)); " "; HEX$(a(3)); a(4); a(5)
SCREEN 13
VIEW PRINT 1 TO 2
FOR i = 0 TO 4
    READ action$, before, image, after
    PSET (0, 100), image
    GET (0, 100)-(0, 100), a
    PSET (50, 60), before
    SELECT CASE action$
        CASE "PSET": PUT (50, 60), a, PSET
        CASE "PRESET": PUT (50, 60), a, PRESET
        CASE "AND": PUT (50, 60), a, AND
        CASE "OR": PUT (50, 60), a, OR
        CASE "XOR": PUT (50, 60), a
    END SELECT
    PRINT action$; POINT(50, 60); "expected"; after
NEXT
CIRCLE (20, 60), 10, 9
LINE (0, 40)-(15, 55), 1, BF
GET (0, 40)-(40, 80), a
LINE (100, 100)-(140, 140), 2, B
GET (100, 100)-(140, 140), b
sum = 0
FOR y = 100 TO 140: FOR x = 100 TO 140: sum = sum + POINT(x, y): NEXT: NEXT
PUT (100, 100), a, XOR
changed = 0
FOR y = 100 TO 140: FOR x = 100 TO 140: changed = changed + POINT(x, y): NEXT: NEXT
PUT (100, 100), a, XOR
again = 0
FOR y = 100 TO 140: FOR x = 100 TO 140: again = again + POINT(x, y): NEXT: NEXT
PRINT "xor twice:"; sum; changed <> sum; again
ON ERROR GOTO failed
PUT (300, 100), a, PSET
DIM small(2)
GET (0, 40)-(40, 80), small
END
failed:
PRINT "error"; ERR
RESUME NEXT
DATA PSET, 15, 53, 53
DATA PRESET, 15, 53, 202
DATA AND, 15, 53, 5
DATA OR, 15, 53, 63
DATA XOR, 15, 53, 58
