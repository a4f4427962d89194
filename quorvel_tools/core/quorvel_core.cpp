// The tool library's core. Its classes live in the folders beside this file.
namespace QuorvelTools::Core {

// The library's version text, for diagnostics.
const char* LibraryVersion() { return "0.1.0"; }

}  // namespace QuorvelTools::Core
