#pragma once

#include "desktop/PopupMenuState.h"

#include <bitset>
#include <cstddef>

namespace vorlane {

// What the program can be busy with. The first four talk over the one client socket, so no two
// of them run at once; the dialogs keep only some work waiting.
enum class Work
{
    Tick,           // the minute tick: a pass over the due entries, then the clock when due
    CheckNow,       // "Check now": a pass over the chosen entries
    FolderNews,     // a pass over the entries whose IMAP folders reported news
    SynchronizeNow, // "Synchronize time"
    SettingsReload, // the settings read anew after their dialog closed
    Settings,       // the settings dialog is open (until its settings are read anew)
    About,          // the about box is open
};
inline constexpr std::size_t kWorkKinds = 7;

// The work that runs now.
class RunningWork
{
public:
    bool Has(Work kind) const { return kinds_.test(Index(kind)); }
    void Add(Work kind) { kinds_.set(Index(kind)); }
    void Remove(Work kind) { kinds_.reset(Index(kind)); }
    // A conversation on the socket runs (a pass or a synchronization).
    bool Conversing() const;
    bool operator==(const RunningWork&) const = default;

private:
    static std::size_t Index(Work kind) { return static_cast<std::size_t>(kind); }
    std::bitset<kWorkKinds> kinds_;
};

// Whether work of this kind may begin while the given work runs. Conversations never overlap.
// The minute tick and folder news wait for the settings dialog (the entries may be changing);
// "Check now" and "Synchronize time" do not, as the menu offers them while it is open. The
// settings are read anew only between conversations, which use the entries. A dialog opens
// once.
bool CanBegin(Work kind, const RunningWork& running);

// The minute tick runs while nothing keeps it waiting: no conversation, no settings dialog.
bool TickRuns(const RunningWork& running);

// What the menu's states depend on besides the work.
struct MenuFacts
{
    bool mailboxes = false;       // at least one entry is set up
    bool synchronizeTime = false; // SyncronizeTime
    bool startClient = false;     // StartClient
    bool waving = false;          // the icon waves
};

// The menu's enabled states (and the mail program's check mark) for the work that runs: while a
// conversation runs, nothing that would start another, nor the settings; a dialog that is open
// is not offered again; "Stop Waving" while the icon waves. "About", "Start Mail client" and
// "Exit" are served whatever runs.
void ApplyWorkStates(PopupMenuState& menu, const RunningWork& running, const MenuFacts& facts);

} // namespace vorlane
