#include "Audio/SaveSentences.hpp"

#include <ostream>
#include <sstream>

namespace tavren::audio::saveSentences {
namespace {
using enum Claim;

/// A sentence: its words, where "{P}" stands for the save's path, "{P~}" for its backup's, and a trailing "{ERROR}"
/// for the system's failure as the program tells it (path, step, reason), and what it claims.
struct Sentence {
    std::string words;
    Claims claims;
};

Claims joined(Claims claims, const Claims& more) {
    claims.insert(more.begin(), more.end());
    return claims;
}

/// Every lead followed by every ending: the sentences a text is composed of, each claiming what its parts do.
void addComposed(std::vector<Sentence>& sentences, const std::vector<Sentence>& leads,
                 const std::vector<Sentence>& endings) {
    for (const Sentence& lead : leads) {
        for (const Sentence& ending : endings)
            sentences.push_back({lead.words + ending.words, joined(lead.claims, ending.claims)});
    }
}

/// What the file on disk holds now: the first line.
std::vector<Sentence> firstLines() {
    const std::string damaged = "The file on disk may be damaged: ";
    const std::string gone = "The file on disk is no longer at its path: ";
    const std::string unreachable = "The file on disk could no longer be looked up at its path: ";
    return {
        {"The file on disk was left as it was: your edits are not saved in it.", {LeftAsItWas}},
        {gone + "your edits went into it, under another name.", {NotAtThePath, FoundHoldsTheEdit}},
        {gone + "your edits are not saved on disk.", {NotAtThePath, EditNotOnDisk}},
        {damaged + "its backup {P~} holds the recording from before this save.", {MayBeDamaged, BackupAtItsPath}},
        {damaged + "its backup, made in its folder under its name with \"~\" appended, holds the recording from before "
                   "this save.",
         {MayBeDamaged, BackupElsewhere}},
        {damaged + "its backup is gone, so no copy of the recording from before this save is left on disk.",
         {MayBeDamaged, RecordingGone}},
        {damaged + "its backup is gone, so no other copy of the recording from before this save is left on disk.",
         {MayBeDamaged, NoOtherCopy}},
        {damaged + "it was missing when the save began, so there is no backup of it.", {MayBeDamaged, WasMissing}},
        {unreachable + "your edits went into it, and it still has a name on disk.", {FoundHoldsTheEdit}},
        {unreachable + "your edits are not saved on disk.", {EditNotOnDisk}},
        {gone + "what was written of your edits went into it, under another name.", {NotAtThePath, MadeFileHasAName}},
        {unreachable + "what was written of your edits went into it, and it still has a name on disk.",
         {MadeFileHasAName}},
        {"The file on disk is no longer at its path, and it may be damaged.", {NotAtThePath, FoundHasAName}},
        {"The file on disk could no longer be looked up at its path, and it may be damaged.", {FoundHasAName}},
        // Refused, as another save of the same file holds it.
        {"Another save of this file is running: your edits are not saved in it.", {EditNotOnDisk}},
    };
}

/// Where the recording from before the save is, once the path stopped naming the file found.
std::vector<Sentence> places() {
    return {
        {"the recording is still on disk under another name.", {FoundHoldsTheRecording, NotAtThePath}},
        {"its backup {P~} holds the recording from before this save.", {BackupAtItsPath}},
        {"its backup, made in its folder under its name with \"~\" appended, holds the recording from before this "
         "save.",
         {BackupElsewhere}},
        {"its backup is gone too, so no copy of the recording is left on disk.", {RecordingGone}},
    };
}

/// Why the save failed: the lines after the first.
std::vector<Sentence> reasons() {
    const std::string meanwhile = " while it was being saved";
    const std::string refused = "Making the backup failed: {P~}: copy: already exists (the recording is reached through "
                                "that name: {P} is a symbolic link ";
    std::vector<Sentence> sentences = {
        {refused + "that leads through it)", {NothingWritten, NothingMadeHasAName}},
        {refused + "to it)", {NothingWritten, NothingMadeHasAName}},
        {"Making the backup failed: {ERROR}", {NothingWritten}},
        {"Writing the file failed, and the backup was put back: {ERROR}", {}},
        {"Writing the file failed: {ERROR}", {}},
        {"Putting the backup back failed: {ERROR}", {}},
        {"Opening the file to write it failed, so nothing was written: {ERROR}", {NothingWritten}},
        {"Making a new file at {P} failed, so nothing was written: {ERROR}", {NothingMadeHasAName}},
        {"Writing a new file at {P} failed, and the incomplete file was removed: {ERROR}", {NothingMadeHasAName}},
        {"{P}: Audio too long for file format", {}},
        {"Saving {P} was refused, so nothing was written: another save of this file is running.",
         {NothingWritten, NothingMadeHasAName}},
        // A last line, where a failed save left its backup (it could not remove it, or kept it as the only copy of the
        // recording) and no other words name it.
        {"Its backup {P~} could not be removed: it holds the recording from before this save.", {BackupAtItsPath}},
        {"Its backup, made in its folder under its name with \"~\" appended, could not be removed: it holds the "
         "recording from before this save.",
         {BackupElsewhere}},
        {"Its backup {P~} was kept: it holds the recording from before this save.", {BackupAtItsPath}},
        {"Its backup {P~} could not be finished, and is left: it holds part of the recording from before this save.",
         {MadeFileHasAName}},
        {"Its backup, made in its folder under its name with \"~\" appended, could not be finished, and is left: it "
         "holds part of the recording from before this save.",
         {MadeFileHasAName}},
        {"Its backup, made in its folder under its name with \"~\" appended, was kept: it holds the recording from "
         "before this save.",
         {BackupElsewhere}},
    };
    // The path changed while the file found was saved: what stands there now, then where the edit and the recording
    // are.
    const std::vector<Sentence> leads = {
        {"{P} was removed or moved" + meanwhile, {NothingAtThePath}},
        {"{P} was removed" + meanwhile, {NothingAtThePath}},
        {"A directory was put at {P}" + meanwhile, {DirectoryAtThePath}},
        {"Something other than a file was put at {P}" + meanwhile, {OtherAtThePath}},
        {"{P} could no longer be looked up" + meanwhile, {}},
    };
    std::vector<Sentence> endings = {
        {": your edits went into the file, which is still on disk under another name.",
         {FoundHoldsTheEdit, NotAtThePath}},
        {": your edits went into the file, which still has a name on disk.", {FoundHoldsTheEdit}},
        {", and nothing was written: the recording still has a name on disk.",
         {NothingWritten, FoundHoldsTheRecording}},
    };
    for (const Sentence& place : places()) {
        endings.push_back({", and nothing was written: " + place.words, joined({NothingWritten}, place.claims)});
        endings.push_back({": " + place.words, place.claims});
    }
    // The file found may be damaged (its write failed, and putting the backup back did too), and has a name elsewhere.
    const std::vector<Sentence> damagedPlaces = {
        {"its backup {P~} holds the recording from before this save.", {BackupAtItsPath}},
        {"its backup, made in its folder under its name with \"~\" appended, holds the recording from before this save.",
         {BackupElsewhere}},
        {"its backup is gone, so no other copy of the recording from before this save is left on disk.", {NoOtherCopy}},
    };
    for (const Sentence& place : damagedPlaces) {
        endings.push_back({": the file, still on disk under another name, may be damaged: " + place.words,
                           joined({FoundHasAName, NotAtThePath}, place.claims)});
        endings.push_back({": the file, which still has a name on disk, may be damaged: " + place.words,
                           joined({FoundHasAName}, place.claims)});
    }
    // No backup was made, or it was put back in the file's place, and that file has no name left; or the save never held
    // the file it found.
    endings.push_back({", and nothing was written: no copy of the recording is left on disk.", {NothingWritten, RecordingGone}});
    endings.push_back({", and nothing was written: where the recording is now cannot be told.",
                       {NothingWritten, RecordingPlaceUnknown}});
    addComposed(sentences, leads, endings);
    const Sentence anotherFile = {"Another program put a new file at {P}" + meanwhile + ": the new file was left as it is",
                                  {AnotherFileAtThePath}};
    std::vector<Sentence> afterAnotherFile = {
        {", and your edits went into the recording, which is still on disk under another name.",
         {FoundHoldsTheEdit, NotAtThePath}}};
    for (const Sentence& place : places()) afterAnotherFile.push_back({", and " + place.words, place.claims});
    afterAnotherFile.push_back({", and no copy of the recording is left on disk.", {RecordingGone}});
    for (const Sentence& place : damagedPlaces) {
        afterAnotherFile.push_back({", and the file it replaced, still on disk under another name, may be damaged: " +
                                        place.words,
                                    joined({FoundHasAName, NotAtThePath}, place.claims)});
    }
    afterAnotherFile.push_back({", and where the recording is now cannot be told.", {RecordingPlaceUnknown}});
    addComposed(sentences, {anotherFile}, afterAnotherFile);
    // A save that made the file it wrote, as nothing was at the path when it began.
    std::vector<Sentence> leadsOfNewFiles = leads;
    leadsOfNewFiles.push_back(anotherFile);
    addComposed(sentences, leadsOfNewFiles,
                {
                    {".", {}},
                    {", and your edits went into the file the save made, which is still on disk under another name.",
                     {MadeFileHoldsTheEdit}},
                    {", and your edits went into the file the save made, which still has a name on disk.",
                     {MadeFileHoldsTheEdit}},
                    {", and the file the save made holds what was written of your edits, under another name.",
                     {MadeFileHasAName}},
                    {", and the file the save made, which still has a name on disk, holds what was written of your "
                     "edits.",
                     {MadeFileHasAName}},
                    {", and your edits are not saved on disk.", {EditNotOnDisk}},
                });
    return sentences;
}

/// The words with the placeholders filled in; a trailing "{ERROR}" stays, as it stands for any words.
std::string filledIn(std::string words, const std::string& path) {
    const auto replaceAll = [&](const std::string& placeholder, const std::string& text) {
        for (auto at = words.find(placeholder); at != std::string::npos; at = words.find(placeholder, at + text.size()))
            words.replace(at, placeholder.size(), text);
    };
    replaceAll("{P~}", path + "~");
    replaceAll("{P}", path);
    return words;
}

bool says(const std::string& words, const std::string& line) {
    const std::string anyError = "{ERROR}";
    if (words.size() >= anyError.size() && words.compare(words.size() - anyError.size(), anyError.size(), anyError) == 0) {
        const std::size_t fixed = words.size() - anyError.size();
        return line.size() > fixed && line.compare(0, fixed, words, 0, fixed) == 0;
    }
    return line == words;
}

/// The sentences with the placeholders filled in for `path`.
std::vector<Sentence> filledIn(std::vector<Sentence> sentences, const std::string& path) {
    for (Sentence& sentence : sentences) sentence.words = filledIn(sentence.words, path);
    return sentences;
}

/// The claims of the first sentence of `sentences` that says `line`; false when none does.
bool claimsOf(const std::vector<Sentence>& sentences, const std::string& line, Claims& claims) {
    for (const Sentence& sentence : sentences) {
        if (says(sentence.words, line)) {
            claims.insert(sentence.claims.begin(), sentence.claims.end());
            return true;
        }
    }
    return false;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, Claim claim) {
    switch (claim) {
        case LeftAsItWas: return out << "LeftAsItWas";
        case NotAtThePath: return out << "NotAtThePath";
        case FoundHoldsTheEdit: return out << "FoundHoldsTheEdit";
        case FoundHoldsTheRecording: return out << "FoundHoldsTheRecording";
        case EditNotOnDisk: return out << "EditNotOnDisk";
        case MayBeDamaged: return out << "MayBeDamaged";
        case BackupAtItsPath: return out << "BackupAtItsPath";
        case BackupElsewhere: return out << "BackupElsewhere";
        case RecordingGone: return out << "RecordingGone";
        case NoOtherCopy: return out << "NoOtherCopy";
        case RecordingPlaceUnknown: return out << "RecordingPlaceUnknown";
        case FoundHasAName: return out << "FoundHasAName";
        case WasMissing: return out << "WasMissing";
        case NothingAtThePath: return out << "NothingAtThePath";
        case DirectoryAtThePath: return out << "DirectoryAtThePath";
        case OtherAtThePath: return out << "OtherAtThePath";
        case AnotherFileAtThePath: return out << "AnotherFileAtThePath";
        case NothingWritten: return out << "NothingWritten";
        case NothingMadeHasAName: return out << "NothingMadeHasAName";
        case MadeFileHasAName: return out << "MadeFileHasAName";
        case MadeFileHoldsTheEdit: return out << "MadeFileHoldsTheEdit";
    }
    return out;
}

Reading readTold(const std::string& told, const std::string& path) {
    // Filled in once for the path of the many texts that name it.
    static std::string filledFor;
    static std::vector<Sentence> first;
    static std::vector<Sentence> rest;
    if (first.empty() || filledFor != path) {
        filledFor = path;
        first = filledIn(firstLines(), path);
        rest = filledIn(reasons(), path);
    }
    Reading reading;
    std::istringstream lines(told);
    std::string line;
    for (bool isFirst = true; std::getline(lines, line); isFirst = false) {
        if (!claimsOf(isFirst ? first : rest, line, reading.claims)) reading.unknownLines.push_back(line);
    }
    return reading;
}

}  // namespace tavren::audio::saveSentences
