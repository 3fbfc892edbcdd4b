' A graphics statement written wrong is a syntax error before the run.
PRINT "never"
PSET 1, 2
