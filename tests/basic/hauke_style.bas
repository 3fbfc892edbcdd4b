' A SCREEN 12 picture in the manner of the 16-colour demonstrations: a
' palette of greys set with PALETTE USING, a viewport with its own window,
' lines fanned out over it, text over the picture, a key to end.
DEFINT A-Z
DIM grey&(15)
SCREEN 12
FOR i = 0 TO 15: grey&(i) = 65793 * (i * 4): NEXT
PALETTE USING grey&(0)
VIEW (20, 40)-(619, 459), 0, 15
WINDOW (-100, -70)-(100, 70)
FOR i = 0 TO 63
    a! = i * 6.283185 / 64
    LINE (0, 0)-(COS(a!) * 95, SIN(a!) * 65), 1 + i MOD 15
NEXT
CIRCLE (0, 0), 60, 15
VIEW
WINDOW
LOCATE 1, 30: PRINT "Sixteen greys"
OUT &H3C7, &H3F  ' the DAC entry attribute 15 shows, through its palette register
r = INP(&H3C9): g = INP(&H3C9): b = INP(&H3C9)
k$ = INPUT$(1)
PRINT "grey 15 is"; r; g; b; "border"; POINT(19, 40); "centre"; POINT(320, 250) > 0
