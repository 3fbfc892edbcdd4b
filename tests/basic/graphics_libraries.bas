' The libraries in graphics modes. FADE returns at once and leaves the
' adapter's memory alone; QPRINT writes its characters at B800h as it does
' in text mode, which in SCREEN 1 are the CGA's pixels and in SCREEN 13 lie
' outside the picture. (What is read is read before PRINT draws over it.)
DEF SEG = &HB800
SCREEN 1
PSET (0, 0), 3
PSET (3, 1), 2
CALL FADE
a = PEEK(0): b = PEEK(&H2000)
CALL QPRINT("A", 1, 1)
c = PEEK(0): p0 = POINT(0, 0): p1 = POINT(1, 0): p2 = POINT(2, 0): p3 = POINT(3, 0)
LOCATE 10, 1
PRINT "SCREEN 1 after FADE:"; a; b
PRINT "QPRINT of A:"; c; p0; p1; p2; p3
SCREEN 13
PSET (10, 10), 40
CALL FADE
a = POINT(10, 10)
CALL QPRINT("Z", 1, 1)
c = PEEK(0): p0 = POINT(0, 0)
LOCATE 10, 1
PRINT "SCREEN 13 after FADE:"; a
PRINT "QPRINT of Z:"; c; p0
SCREEN 0
PRINT "back in text"
