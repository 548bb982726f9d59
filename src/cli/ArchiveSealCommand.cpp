// SPDX-License-Identifier: MIT
// archive seal: the audit trail's head signed with the user's key, as a checkpoint no one without
// the key can rewrite or cut off.
#include <memory>

#include "archive/ArchiveChoice.h"
#include "archive/ArchiveSeal.h"
#include "archive/Provenance.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "platform/PathBytes.h"

namespace {

struct SealArguments {
    bool newKey = false;
    // Three states: unset when neither flag is given, and then the stored choice is left as it is.
    std::optional<bool> automatic;  // --auto or --no-auto
};

// Stores whether each archiving is sealed; 0, or the status with its line printed.
int ChooseSealing(bool sealing) {
    // The whole stored choice is read first and only `sealing` is changed, so the location and the
    // archiving switch are written back as they were. A choice that cannot be read ends the
    // command here instead of being overwritten with defaults.
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    if (!stored.choice) return Fail(kExitFailed, stored.problem.toStdString());
    ArchiveChoice choice = *stored.choice;
    choice.sealing = sealing;
    std::error_code error;
    if (!WriteArchiveChoice(choice, ProgramFolder(), error))
        return Fail(kExitFailed, "the choice cannot be stored: " + error.message());
    PrintOut(sealing ? QStringLiteral("each archiving is now sealed with this key\n")
                     : QStringLiteral("archivings are no longer sealed one by one\n"));
    return kExitSuccess;
}

// The steps run in the order key, archive, seal, stored choice, and the first failure ends the
// command. Automatic sealing is therefore switched on only after this key has sealed the archive
// once.
int RunSeal(const SealArguments &arguments) {
    const std::string path = SealKeyPath();
    // Both calls give the same result type, so a key just made is used at once without being read
    // back.
    const LoadedSealKey key = arguments.newKey ? MakeSealKey(path) : ReadSealKey(path);
    if (!key.key) return Fail(kExitFailed, key.problem.toStdString());
    // Printed before the archive is opened: the key exists from here on, even if a later step
    // fails. The command is then repeated without --new-key.
    if (arguments.newKey)
        PrintOut(QStringLiteral("new seal key: %1\npublic key: %2\n")
                     .arg(PathFromBytes(path), PublicKeyText(key.key->publicKey)));
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const SealOutcome sealed = SealArchive(*archive, *key.key, CurrentProvenance());
    // The location is added to the message because the archive comes from the stored choice, not
    // from this command's arguments.
    if (!sealed.problem.isEmpty())
        return Fail(kExitFailed, "not sealed: " + sealed.problem.toStdString() + " (" +
                                     ArchiveLocationText(archive->Location()).toStdString() + ")");
    PrintOut(QStringLiteral("sealed %1 with key %2\nchain head: %3\n")
                 .arg(sealed.sealed.Text(), PublicKeyText(key.key->publicKey), sealed.head.Text()));
    // This tests whether a flag was given, not its value: --no-auto holds false and still reaches
    // ChooseSealing(false). The seal above is made in either case, so --no-auto also seals once.
    if (arguments.automatic) return ChooseSealing(*arguments.automatic);
    return kExitSuccess;
}

}  // namespace

void DefineArchiveSealCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("seal", "sign the audit trail's head with your seal key");
    command->footer(R"(Signs the audit trail's head (its last row and that row's hash) with an Ed25519 key and adds the
signature to the trail as a row of its own, a sealed checkpoint. The key lives outside the archive,
in $XDG_CONFIG_HOME/qm471/seal-key, readable by you alone; --new-key makes it (never over an
existing one) and prints its public key, which `archive verify --key` takes. Keep the public key
where the archive's writers cannot change it: on the review's paper, in another system.

With the key, `archive verify --key PUBLIC_KEY` fails if anything a seal covers was changed,
re-chained or cut off by someone without the key. --auto seals after every archiving from then on
(the download window, `download`, `archive import`); --no-auto stops that.)");
    const auto arguments = std::make_shared<SealArguments>();
    command->add_flag("--new-key", arguments->newKey, "make the seal key first, and print its public key");
    // Callbacks rather than a plain bool flag, since a bool could not tell --no-auto from no flag
    // at all.
    command->add_flag_callback("--auto", [arguments] { arguments->automatic = true; }, "seal after every archiving");
    command->add_flag_callback("--no-auto", [arguments] { arguments->automatic = false; },
                               "stop sealing after every archiving");
    // The callable holds its own share of the arguments, which parsing fills in after this
    // function has returned.
    RunWhenChosen(command, chosen, CommandRun([arguments] { return RunSeal(*arguments); }));
}
