// SIDIX on the QuickBASIC run time: gathers the source names, converts each
// source into its .QBA copy while echoing it, logs files with several sets
// to Exceptn.Cnt and writes the MASM batch file on request.
#pragma once

namespace qbkit::host {
class Host;
}

namespace qbkit::sidix {

// The whole program on the run time attached to `host`; its exit status.
// A file that cannot be opened surfaces as session::NamedFileError, other
// failures of files as host::BasicError, for the session to report.
int run(host::Host& host);

}  // namespace qbkit::sidix
