// The game library's anchor: the subsystem folders add their own files.
namespace meadow {
const char* GameName() { return "Meadow"; }
}  // namespace meadow
