' Tries the files HOLDER.BAS holds: each line what was tried and how it went.
ON ERROR GOTO refused
x$ = "written"
y$ = SPACE$(4)
result$ = ""
OPEN "A.DAT" FOR INPUT AS #1: PRINT "A.DAT for INPUT:"; result$: CLOSE #1
OPEN "B.DAT" FOR BINARY SHARED AS #1
result$ = ""
PUT #1, 5, x$: PRINT "PUT into the locked bytes:"; result$
result$ = ""
GET #1, 20, y$: PRINT "GET past them:"; result$
result$ = ""
LOCK #1, 5 TO 15: PRINT "LOCK over them:"; result$
result$ = ""
LOCK #1, 11 TO 20: PRINT "LOCK past them:"; result$
result$ = ""
UNLOCK #1, 1 TO 2: PRINT "UNLOCK of what the other locked:"; result$
result$ = ""
UNLOCK #1, 11 TO 20: PRINT "UNLOCK of its own:"; result$
CLOSE #1
result$ = ""
OPEN "C.DAT" FOR INPUT SHARED AS #1: PRINT "C.DAT SHARED:"; result$: CLOSE #1
result$ = ""
OPEN "C.DAT" FOR INPUT AS #1: PRINT "C.DAT as the other opened it:"; result$: CLOSE #1
OPEN "GO.TXT" FOR OUTPUT AS #1: CLOSE #1
END
refused:
result$ = " error" + STR$(ERR)
RESUME NEXT
