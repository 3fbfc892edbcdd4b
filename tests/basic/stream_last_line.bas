' A line left open (a prompt) ends before the message that follows it: here
' the end of the script of keys, at a line that waits for an answer.
PRINT "Your name";
LINE INPUT "? "; n$
PRINT "never"
