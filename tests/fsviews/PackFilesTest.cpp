/*
 * Exercises the pack file functions over files on disk: the extension of a path picks the form,
 * SavePackFile writes a pack, OpenPackFile reads it back by its extension and LoadPackFile by a
 * type the caller names. The demo file supplies real entries, while packs built by hand serve
 * where exact numbers or texts matter, as in deletion and validation. Files are written into a
 * TempFolder local to the test. Steps whose result later lines rely on are ASSERTed, so a failed
 * load ends the test instead of comparing empty packs.
 */
#include "fsviews/PackFiles.h"
#include "base/Progress.h"
#include "tests/common/TestUtil.h"
#include "tests/support/HcmTestUtil.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace fsviews;
using namespace fsmodel;

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

// Walks the numbers 0 to GetCount() - 1, so it relies on the entries being numbered without gaps.
QStringList Names(const HcmPack& pack) {
    QStringList names;
    for (int n = 0; n < pack.GetCount(); n++)
        names << EntryStationName(pack.GetEntry(n));
    return names;
}

} // namespace

TEST(PackFiles, ExtensionDecidesTheForm) {
    // The match is exact in case, so ".JSON" and ".Txt" name no form. Only the last part of the
    // path counts: "a.txt/b" has no extension although its folder has a dot.
    const struct {
        const char* path;
        std::optional<HcmFileType> type;
    } cases[] = {
        {"a/b.json", HcmFileType::JSON}, {"a/b.JSON", std::nullopt},      {"a/b.Txt", std::nullopt},
        {"a/b.txt", HcmFileType::TXT},   {"a/b.xlsx", HcmFileType::XLSX}, {"a/b", std::nullopt},
        {"a.txt/b", std::nullopt},       {"c:b.txt", HcmFileType::TXT},   {"a\\b.json", HcmFileType::JSON},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HcmTypeOfExtension(PathExtension(c.path)), c.type) << c.path;
}

TEST(PackFiles, SaveAsAddsTheChosenExtensionOnlyToANameWithout) {
    EXPECT_EQ(SaveAsPath("d/a", HcmFileType::JSON), "d/a.json");
    // The dot in the folder "d.x" is not taken for an extension of "a", so ".xlsx" is still added.
    EXPECT_EQ(SaveAsPath("d.x/a", HcmFileType::XLSX), "d.x/a.xlsx");
    EXPECT_EQ(SaveAsPath("d/a", HcmFileType::TXT), "d/a.txt");
    // The name's own extension wins over the chosen form: JSON is chosen, yet ".txt" stays and
    // nothing is appended.
    EXPECT_EQ(SaveAsPath("d/a.txt", HcmFileType::JSON), "d/a.txt");
}

TEST(PackFiles, EveryFormReadsBackWhatWasSaved) {
    TempFolder folder;
    HcmPack demo;
    ASSERT_TRUE(OpenPackFile(demo, kDemo).IsOk());
    // With a single entry, a form that lost the order of entries would go unnoticed.
    ASSERT_GT(demo.GetCount(), 1);
    for (int index : {0, 1, 2}) {
        // The optional is dereferenced unchecked, so this list may hold only indexes that have a
        // form.
        const HcmFileType type = *HcmTypeOfIndex(index);
        // The extension differs from form to form, so no pass overwrites another's file and
        // out.json is still there for the check after the loop.
        const QString path = folder.file("out" + HcmExtension(type));
        ASSERT_TRUE(SavePackFile(demo, path, type).IsOk()) << index;
        HcmPack back;
        ASSERT_TRUE(OpenPackFile(back, path).IsOk()) << index;
        EXPECT_EQ(back.fileType, type);
        EXPECT_EQ(Lines(back), Lines(demo)) << index;
    }
    // JSON is written unindented: one line.
    EXPECT_FALSE(folder.read("out.json").trimmed().contains('\n'));
}

TEST(PackFiles, ChosenTypeLoadsWhateverTheExtension) {
    TempFolder folder;
    HcmPack demo;
    ASSERT_TRUE(OpenPackFile(demo, kDemo).IsOk());
    const QString path = folder.file("data.dat");
    ASSERT_TRUE(SavePackFile(demo, path, HcmFileType::JSON).IsOk());
    HcmPack back;
    // ".dat" names no form, so opening by extension fails. LoadPackFile then reads the same file
    // into the same pack, which shows that a failed open does not spoil the pack for a later load.
    EXPECT_FALSE(OpenPackFile(back, path).IsOk());
    EXPECT_TRUE(LoadPackFile(back, path, HcmFileType::JSON).IsOk());
    EXPECT_EQ(back.GetCount(), demo.GetCount());
}

TEST(PackFiles, AFileWithoutEntriesIsNotWritten) {
    TempFolder folder;
    HcmPack pack;
    // A filled header is not enough to be saved: the refusal depends on the entries alone.
    pack.header.SetValue("H01", "x");
    const QString path = folder.file("empty.txt");
    const base::Result r = SavePackFile(pack, path, HcmFileType::TXT);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.Reason(), NoEntriesText());
    // The refusal has to come before the file is created, or an empty file would be left behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PackFiles, DeleteKeepsNumbersConsecutive) {
    HcmPack pack;
    const QStringList names{"e0", "e1", "e2", "e3"};
    for (const QString& name : names)
        pack.GetEntry(pack.AddEntry()).SetValues("4A", {name});
    // Taking out number 1 moves e2 from 2 to 1 and e3 from 3 to 2, so the keys run 0, 1, 2 again.
    ASSERT_TRUE(DeletePackEntry(pack, 1));
    EXPECT_EQ(pack.entries.keys(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(Names(pack), (QStringList{names[0], names[2], names[3]}));
    // Number 3 was e3 before the deletion and now lies past the end, so there is nothing to
    // delete.
    EXPECT_FALSE(DeletePackEntry(pack, 3));
    EXPECT_EQ(pack.AddEntry(), 3);
}

TEST(PackFiles, ValidationTextNamesEachEntry) {
    HcmPack pack;
    const int a = pack.AddEntry();
    pack.GetEntry(a).SetValues("0A", {"TX"});
    pack.GetEntry(a).type = HCMFS::HcmEntity::TX;
    pack.GetEntry(a).SetValues("4A", {"ABC"});
    const int b = pack.AddEntry();
    // Two values of 4A appear in the heading as a bracketed list, "[A, B]", while the single value
    // above stands bare, "ABC".
    pack.GetEntry(b).SetValues("4A", {"A", "B"});
    // 9 is outside the known entities; the heading then says "None".
    pack.GetEntry(b).type = HCMFS::HcmEntity(9);
    const QString text = PackValidationText(pack);
    EXPECT_TRUE(text.startsWith("Header:\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nTX \"ABC\":\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nNone \"[A, B]\":\n")) << text.toStdString();
}

TEST(PackFiles, StructureChecks) {
    HcmPack pack;
    for (const char* kind : {"TX", "RX", "TX"}) {
        const int n = pack.AddEntry();
        pack.GetEntry(n).SetValues("0A", {kind});
        // Both the 0A value and the parsed type are set, so the entry agrees with itself whichever
        // of them the check reads.
        pack.GetEntry(n).type = HCMFS::ParseHcmEntity(kind);
    }
    EXPECT_FALSE(PassesStructureCheck(pack));
    HcmPack demo;
    ASSERT_TRUE(OpenPackFile(demo, kDemo).IsOk());
    EXPECT_TRUE(PassesStructureCheck(demo));
}

namespace {

// Shows no window and only records what it is told: whether Show() was called, and the total and
// position. Canceled() answers false, so the work is not cut short.
struct SeenProgress : base::Progress {
    bool shown = false;
    int total = 0;
    int pos = 0;
    void SetTitle(const QString&) override {}
    void SetText(const QString&) override {}
    void SetTotal(int t) override { total = t; }
    void SetPos(int p) override { pos = p; }
    int Pos() const override { return pos; }
    int Total() const override { return total; }
    bool Step() override { return false; }
    bool Canceled() const override { return false; }
    void Show() override { shown = true; }
    void Close() override {}
};

} // namespace

TEST(PackFiles, LargePacksShowTheirProgress) {
    TempFolder folder;
    HcmPack demo;
    ASSERT_TRUE(OpenPackFile(demo, kDemo).IsOk());
    HcmPack pack;
    pack.header = demo.header;
    // Stops one entry below the limit. The remainder makes the demo's entries repeat in turn: with
    // 3 of them, the fourth copy would be number 0 again.
    while (pack.GetCount() < kLargeEntryCount - 1)
        pack.AddEntryCopy(demo.GetEntry(pack.GetCount() % demo.GetCount()));
    for (bool large : {false, true}) {
        // The second pass adds the one entry that brings the count to exactly kLargeEntryCount, so
        // the two passes pin the limit from both sides.
        if (large)
            pack.AddEntryCopy(demo.GetEntry(0));
        // Made anew in each pass, because nothing sets shown back to false.
        SeenProgress saving, validating;
        ASSERT_TRUE(SavePackFile(pack, folder.file("big.txt"), HcmFileType::TXT, &saving).IsOk());
        PackValidationText(pack, &validating);
        EXPECT_EQ(saving.shown, large);
        EXPECT_EQ(validating.shown, large);
        EXPECT_EQ(validating.total, large ? kLargeEntryCount : 0);
    }
}

// The number and pattern checks of validation must not find fault with the files the program ships
// and the tests keep, in any of the three forms: they validate as they did before those checks.
TEST(PackFiles, ShippedAndKeptFilesGainNoNumberOrPatternMessages) {
    const QStringList kept = {
        HCM_SOURCE_DIR "/data/HCM/demo_links.txt",
        HCM_SOURCE_DIR "/data/HCM/demo_reference.txt",
        HCM_SOURCE_DIR "/data/HCM/demo_single_chain.txt",
        HCM_SOURCE_DIR "/data/HCM/demo_single_link.txt",
        HCM_SOURCE_DIR "/tests/data/fsmodel/hcm_irregular.txt",
        HCM_SOURCE_DIR "/tests/data/fsmodel/hcm_irregular_saved.txt",
        HCM_SOURCE_DIR "/tests/data/fsmodel/hcm_roundtrip.txt",
        HCM_SOURCE_DIR "/tests/data/fsapp/demo_answer.json",
    };
    const QStringList added = {" is not a integer number", " is not a float number",
                               "antenna data (part of 9X)"};
    TempFolder folder;
    int files = 0;
    for (const QString& source : kept) {
        HcmPack original;
        ASSERT_TRUE(OpenPackFile(original, source).IsOk()) << source.toStdString();
        ASSERT_GT(original.GetCount(), 0) << source.toStdString();
        for (HcmFileType type : {HcmFileType::TXT, HcmFileType::JSON, HcmFileType::XLSX}) {
            // The running count keeps the names apart: copy0.txt, copy1.json, copy2.xlsx,
            // copy3.txt and so on.
            const QString copy = folder.file(QStringLiteral("copy%1%2").arg(files).arg(HcmExtension(type)));
            // Read from the source again for each form, so nothing a save might change in the pack
            // reaches the next form.
            HcmPack saved;
            ASSERT_TRUE(OpenPackFile(saved, source).IsOk());
            ASSERT_TRUE(SavePackFile(saved, copy, type).IsOk()) << copy.toStdString();
            HcmPack pack;
            ASSERT_TRUE(OpenPackFile(pack, copy).IsOk()) << copy.toStdString();
            const QString text = PackValidationText(pack);
            for (const QString& phrase : added)
                EXPECT_FALSE(text.contains(phrase))
                    << source.toStdString() << " as " << copy.toStdString() << "\n"
                    << text.toStdString();
            files++;
        }
    }
    // 8 files in 3 forms give 24; a file added to the list needs this number raised by 3.
    EXPECT_EQ(files, 24);
}
