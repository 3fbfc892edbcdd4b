' A DOS file stops at 2147483647 bytes, the most BASIC's LONG positions
' reach: a write past it is Disk full, the file is never written from its
' start again, and LOF, LOC and SEEK stay right. The file is sparse: its
' bytes before the end are never written.
ON ERROR GOTO trouble
OPEN "BIG.DAT" FOR BINARY AS #1
s$ = "start"
PUT #1, 1, s$
x$ = "0123456789"
SEEK #1, 2147483640
PUT #1, , x$
PRINT "after a PUT over the end: LOF"; LOF(1); "LOC"; LOC(1); "SEEK"; SEEK(1)
x$ = "ABCDEFG"
PUT #1, 2147483640, x$
PRINT "filled to the end:        LOF"; LOF(1); "LOC"; LOC(1)
PRINT "SEEK after the last byte:";
PRINT SEEK(1)
x$ = "!"
PUT #1, , x$
PRINT "and after the largest file's last byte:";
PRINT SEEK(1)
a$ = SPACE$(5)
GET #1, 1, a$
b$ = SPACE$(9)
GET #1, 2147483639, b$
PRINT "first bytes "; a$; ", last bytes "; MID$(b$, 2); ", EOF "; EOF(1)
CLOSE #1

OPEN "BIG.DAT" FOR APPEND AS #1
PRINT "APPEND opens at LOC"; LOC(1); "of LOF"; LOF(1)
PRINT #1, "more"
CLOSE #1
PRINT "LOF after the APPEND";
OPEN "BIG.DAT" FOR INPUT AS #1
PRINT LOF(1)
CLOSE #1
KILL "BIG.DAT"
END

trouble:
PRINT " error"; ERR
RESUME NEXT
