/*
 * Tests the record format shared by vxBaseObj subclasses through NoteObj, which writes one escaped
 * text line as its middle and a nested NoteObj as its rest. A record is a ###type;id;valid header,
 * a name;description line, the middle, the rest and a closing ###, so a child record sits whole
 * inside its parent's. Records are written through the base class, read back through vxFileReader,
 * and damaged files are checked for exact error text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/baseobj.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

// A record with one middle line (a text) and a nested record as its rest.
class NoteObj : public vxBaseObj {
 public:
  NoteObj() = default;
  NoteObj(unsigned long noteid, const wxString& notename) : vxBaseObj(noteid, notename) {}
  wxString GetTypeID() const override { return "Note"; }
  bool AddMiddleToFile(wxTextFile* file) const override {
    file->AddLine(EscapeNL(text, IO_DELIMS));
    // The line is added before the result, so a failing middle still leaves it in the file.
    return !failmiddle;
  }
  bool AddRestToFile(wxTextFile* file) const override {
    file->AddLine(child ? "1" : "0");
    return !child || child->AddToFile(file);
  }
  bool ReadMiddleFromFile(vxFileReader* reader) override {
    return reader->ReadUnEsc(text, "NoteObj::ReadMiddleFromFile");
  }
  bool ReadRestFromFile(vxFileReader* reader) override {
    unsigned long n = 0;
    if (!reader->ReadULong(n, "NoteObj::ReadRestFromFile")) return false;
    // With 0 no child record follows, and child is left as it was.
    if (n == 0) return true;
    child = std::make_unique<NoteObj>();
    return child->GetFromFile(reader);
  }
  wxString text;
  bool failmiddle = false;
  std::unique_ptr<NoteObj> child;
};

class RecordFrame : public vxtest::TempDirTest {
 protected:
  bool Save(const NoteObj& obj) {
    return vxtest::WriteRecord(obj, "note.dat");
  }
};

}  // namespace

TEST(BaseObj, DefaultsAndNames) {
  NoteObj d;
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(d.GetName(), "BaseObj Default Name");
  EXPECT_EQ(d.GetID(), 0u);
  // Built with a blank name the object is invalid; SetName then refuses a blank and keeps the
  // previous name.
  NoteObj e(7, "");
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(e.GetID(), 7u);
  EXPECT_TRUE(e.SetName("x"));
  EXPECT_FALSE(e.SetName(""));
  EXPECT_EQ(e.GetName(), "x");
}

TEST_F(RecordFrame, NestedRecordsRoundTrip) {
  NoteObj obj(12, "Fan; fics #1");
  obj.SetDescription("line one\nline two {x}");
  obj.text = "middle\\;text^";
  obj.child = std::make_unique<NoteObj>(3, "child");
  obj.child->text = "";
  ASSERT_TRUE(Save(obj));
  // In name, description and middle, the characters ;, #, {, } and ^ get a backslash and
  // backslashes are doubled. A newline becomes ^. The child's empty text gives a blank line, and
  // the two closing ### lines belong to child and parent.
  EXPECT_EQ(vxtest::ReadFileBytes("note.dat"),
            "###Note;12;true\n"
            "Fan\\; fics \\#1;line one^line two \\{x\\}\n"
            "middle\\\\\\;text\\^\n"
            "1\n"
            "###Note;3;true\n"
            "child;\n"
            "\n"
            "0\n"
            "###\n"
            "###\n");
  vxFileReader reader("note.dat");
  ASSERT_TRUE(reader.OpenFile());
  wxString type;
  // GetFromFile below still starts at the header, since it reads id 12, which only the header
  // holds.
  ASSERT_TRUE(reader.GetType(type, "peek"));
  EXPECT_EQ(type, "Note");
  NoteObj back;
  ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
  EXPECT_EQ(back.GetID(), 12u);
  EXPECT_EQ(back.GetName(), obj.GetName());
  EXPECT_EQ(back.GetDescription(), obj.GetDescription());
  EXPECT_EQ(back.text, obj.text);
  ASSERT_TRUE(back.child);
  EXPECT_EQ(back.child->GetName(), "child");
  EXPECT_EQ(back.child->text, "");
}

TEST_F(RecordFrame, FailedMiddlePartLeavesTheRecordOpen) {
  NoteObj obj(1, "n");
  obj.failmiddle = true;
  std::unique_ptr<wxTextFile> f(GetOpenFile("note.dat", true));
  ASSERT_TRUE(f);
  EXPECT_FALSE(obj.AddToFile(f.get()));
  // The header, name line and middle line are written, with no closing ###.
  EXPECT_EQ(f->GetLineCount(), 3u);
  EXPECT_FALSE(obj.AddToFile(nullptr));
  wxTextFile closed;
  EXPECT_FALSE(obj.AddToFile(&closed));
}

TEST_F(RecordFrame, HandWrittenErrors) {
  struct Case {
    const char* file;
    const char* error;  // before ", FILE: note.dat"
  } cases[] = {
      {"###Other;1;true\n", "The type (Other) does not match! IN vxBaseObj::GetFromFile, LINE: 0"},
      {"###Note;x;true\n", "The id is not an integer! IN vxBaseObj::GetFromFile, LINE: 0"},
      {"###Note;1;yes\n", "Validdata is not a boolean! IN vxBaseObj::GetFromFile, LINE: 0"},
      {"###Note;1;true;4\n", "The line does not have 3 fields! IN vxBaseObj::GetFromFile, LINE: 0"},
      {"Note;1;true\n", "Line does not start with ###! Note;1;true IN vxBaseObj::GetFromFile, LINE: 0"},
      {"###Note;1;true\nname\n", "The line does not have 2 fields! IN vxBaseObj::GetFromFile, LINE: 1"},
      {"###Note;1;true\nn;d\nm\n", "Line is not a valid unsigned integer! IN NoteObj::ReadRestFromFile, LINE: 3"},
      {"###Note;1;true\nn;d\nm\n0\n", "Line is not ###! is  IN vxBaseObj::GetFromFile, LINE: 4"},
      {"###Note;1;true\nn;d\nm\n0\n####\n", "Line is not ###! is #### IN vxBaseObj::GetFromFile, LINE: 4"},
  };
  // The reported LINE counts from 0, and the failing reader, base or NoteObj, names itself; a
  // missing line reads as blank, as the empty text after "is" shows.
  for (const Case& c : cases) {
    vxtest::WriteFileBytes("note.dat", c.file);
    vxFileReader reader("note.dat");
    ASSERT_TRUE(reader.OpenFile());
    NoteObj obj;
    EXPECT_FALSE(obj.GetFromFile(&reader)) << c.file;
    EXPECT_EQ(reader.errortext, wxString(c.error) + ", FILE: note.dat") << c.file;
  }
}

TEST_F(RecordFrame, BlankNameIsReportedButReadGoesOn) {
  vxtest::WriteFileBytes("note.dat", "###Note;4;false\n;desc\nm\n0\n###\n");
  vxFileReader reader("note.dat");
  ASSERT_TRUE(reader.OpenFile());
  NoteObj obj;
  // A blank name is logged in errortext but does not fail the read; the header's false flag makes
  // the object invalid.
  EXPECT_TRUE(obj.GetFromFile(&reader));
  EXPECT_EQ(reader.errortext, "The name is blank! IN vxBaseObj::GetFromFile, LINE: 1, FILE: note.dat");
  EXPECT_EQ(obj.GetID(), 4u);
  EXPECT_FALSE(obj.IsValid());
  EXPECT_EQ(obj.text, "m");
}
