' Talks on COM1 with whoever is at the other end of the line: waits for
' its carrier, greets it, reads a five-letter answer, sends it back and
' waits for the other end to hang up.
DO UNTIL INP(&H3FE) AND 128: LOOP
OPEN "COM1:9600,N,8,1" FOR RANDOM AS #1
PRINT #1, "HELLO"
a$ = INPUT$(5, #1)
PRINT "got "; a$
PRINT #1, "BYE " + a$
DO WHILE INP(&H3FE) AND 128: LOOP  ' until the other end hangs up
CLOSE #1
