' In the manner of the flip-book players: SCREEN 13, a palette written to
' the DAC through OUT, frames POKEd into A000h between retraces, a key to
' step and Esc to stop. What the POKEs made is read back with POINT.
DEFINT A-Z
SCREEN 13
OUT &H3C8, 0
FOR i = 0 TO 255
    OUT &H3C9, i \ 4: OUT &H3C9, 0: OUT &H3C9, 63 - i \ 4
NEXT
DEF SEG = &HA000
frame = 0
DO
    WAIT &H3DA, 8
    FOR y = 60 TO 139
        row& = y * 320&
        FOR x = 120 TO 199
            POKE row& + x, (x + y + frame * 16) AND 255
        NEXT
    NEXT
    frame = frame + 1
    k$ = INPUT$(1)
LOOP UNTIL k$ = CHR$(27)
DEF SEG
OUT &H3C7, 200
r = INP(&H3C9): g = INP(&H3C9): b = INP(&H3C9)
PRINT "frames"; frame; "pixel"; POINT(150, 100); "expected"; (150 + 100 + (frame - 1) * 16) AND 255
PRINT "dac 200:"; r; g; b
