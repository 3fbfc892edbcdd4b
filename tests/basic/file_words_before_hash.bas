' A statement word glued to its # (as GW-BASIC programs write them) reads
' as QuickBASIC's editor would space it.
OPEN "NOTES.TXT" FOR OUTPUT AS#1
PRINT#1, "first line"
WRITE#1, 1, "two"
CLOSE#1
OPEN "NOTES.TXT" FOR INPUT AS#1
LINE INPUT#1, a$
INPUT#1, n, b$
PRINT a$; n; b$
CLOSE 1,
OPEN "NOTES.DAT" FOR RANDOM AS#2 LEN = 4
FIELD#2, 4 AS f$
LSET f$ = "abcd"
PUT#2, 1
LSET f$ = ""
GET#2, 1
LOCK#2
UNLOCK#2
PRINT f$; LOF(2)
CLOSE#2
