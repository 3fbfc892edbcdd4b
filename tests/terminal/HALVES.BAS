' SCREEN 13 half red, half blue, drawn by LINE; a key back to text mode,
' another to end.
SCREEN 13
LINE (0, 0)-(159, 199), 4, BF
LINE (160, 0)-(319, 199), 1, BF
k$ = INPUT$(1)
SCREEN 0
PRINT "Back in text mode"
k$ = INPUT$(1)
