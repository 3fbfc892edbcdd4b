' CLOCK$ is DOS's clock device in every folder: reading it gives six bytes,
' the day count from 1 January 1980, minutes, hours, hundredths and seconds;
' writing to it makes no file.
OPEN "CLOCK$" FOR INPUT AS #1
t$ = INPUT$(6, #1)
CLOSE #1
PRINT "day"; CVI(LEFT$(t$, 2)); "at"; ASC(MID$(t$, 4, 1)); ":"; ASC(MID$(t$, 3, 1))
OPEN "CLOCK$" FOR OUTPUT AS #1
PRINT #1, "not a file"
CLOSE #1
FILES "CLOCK*.*"
