' CLS 0 clears the screen, CLS 1 the graphics view, CLS 2 the text view;
' CLS alone the graphics view when VIEW set one, else the text view.
PRINT "top"
VIEW PRINT 5 TO 10
PRINT "inside"
CLS
a$ = CHR$(SCREEN(1, 1)) + CHR$(SCREEN(5, 1))
CLS 0
a$ = a$ + CHR$(SCREEN(1, 1))
VIEW PRINT
PRINT "text mode, 't' kept by CLS, then cleared by CLS 0: "; a$
SCREEN 13
VIEW PRINT 1 TO 2
LINE (0, 100)-(319, 199), 4, BF
VIEW (10, 110)-(50, 150)
CLS
VIEW
PRINT "CLS with a view:"; POINT(20, 120); "outside it"; POINT(5, 105)
CLS 2
PRINT "CLS 2 keeps the picture:"; POINT(100, 150)
CLS 1
PRINT "CLS 1 without a view:"; POINT(100, 150)
LINE (0, 100)-(319, 199), 4, BF
CLS 0
PRINT "CLS 0:"; POINT(100, 150)
