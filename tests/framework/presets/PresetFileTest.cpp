/*
 * Tests reading and writing of single preset files. writePresetFile puts a snapshot tree under a
 * SNAPSHOT root that carries the plugin name, formatVersion and savedBy attributes. readPresetFile
 * returns that tree, or an invalid tree and an error message when it refuses a file. The fixed
 * cases pin the exact written bytes, the byte-order mark rule, the message for each kind of
 * refusal, what counts as unsafe text, and which file types are read. The fuzz test runs thousands
 * of mutated and random files through readAndApply, which also loads each accepted preset into a
 * TestProcessor and checks its parameters.
 */
#include "presets/PresetFile.h"
#include "fixture/TestProcessor.h"
#include "processor/Snapshot.h"
#include "processor/StateIds.h"
#include "processor/UntrustedXml.h"

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace tamber::test
{
namespace
{
    // Builds real preset text by setting two parameters, capturing the snapshot and writing it
    // with writePresetFile; the text is read back while the ScopedFolder is still in scope.
    juce::String validPresetText()
    {
        TestProcessor processor;
        processor.setPlainValue ("b1_gain", 3.5f);
        processor.setPlainValue ("phaseMode", 2.0f);
        const ScopedFolder scoped;
        const auto file = scoped.folder.getChildFile ("p.tamberpreset");
        writePresetFile (file, captureSnapshot (processor.apvts), "Ostrel");
        return file.loadFileAsString();
    }

    // Writes exact bytes, so cases can hold invalid UTF-8 and zero bytes.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    // For example, repeated ("<a>", 3) gives "<a><a><a>"; a count of zero or less gives an empty
    // string.
    std::string repeated (const std::string& text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    /** A small change of the kind damage or a hostile editor makes to a file. */
    std::string mutate (std::string text, juce::Random& random)
    {
        static const std::string tokens[] = {
            "<",
            ">",
            "/>",
            "</",
            "<?",
            "?>",
            "<?"
            "?>",
            "<!--",
            "-->",
            "<![CDATA[",
            "]]>",
            "<!DOCTYPE a [",
            "<!ENTITY e \"x\">",
            "&",
            "&#x",
            "&#x41",
            "&#65;",
            "&amp;",
            "&e;",
            ";",
            "\"",
            "'",
            "=",
            " ",
            "\r\n",
            "nan",
            "inf",
            "-inf",
            "1e999",
            "<PARAM id=\"b1_gain\" value=\"",
            "<SNAPSHOT>",
            "</SNAPSHOT>",
            "\xff",
            "\xc0\xaf",
            "\xe4\xb8",
            std::string (1, '\0'),
            "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>",
        };

        // A position from 0 to the size inclusive, so an insert can land at the very end; a start
        // equal to the size is allowed by insert, erase and substr, and their counts are clamped
        // at the end.
        const auto position = [&] { return (size_t) random.nextInt ((int) text.size() + 1); };
        // One to four mutations per file, each of a kind chosen below.
        const auto mutations = 1 + random.nextInt (4);

        for (int m = 0; m < mutations; ++m)
        {
            // The six kinds: overwrite a byte, insert a token, erase up to 39 bytes, copy up to 59
            // bytes to another place, cut the text short, or insert up to 199 unclosed "<a>" tags.
            switch (random.nextInt (6))
            {
                case 0:
                    if (! text.empty())
                        text[position() % text.size()] = (char) random.nextInt (256);
                    break;
                case 1:
                    text.insert (position(), tokens[(size_t) random.nextInt ((int) std::size (tokens))]);
                    break;
                case 2:
                {
                    const auto start = position();
                    text.erase (start, (size_t) random.nextInt (40));
                    break;
                }
                case 3:
                {
                    const auto start = position();
                    const auto span = text.substr (start, (size_t) random.nextInt (60));
                    text.insert (position(), span);
                    break;
                }
                case 4:
                    text.resize (position());
                    break;
                default:
                    text.insert (position(), repeated ("<a>", random.nextInt (200)));
                    break;
            }
        }

        return text;
    }

    /** Random text from the characters that matter to an XML parser. */
    std::string randomMarkup (juce::Random& random)
    {
        // The markup characters plus the letters of the tag and attribute names, so random text
        // now and then forms a plausible element or attribute.
        static const std::string alphabet = "<>/?!-[]&#x;=\"' \nSNAPSHOTPARAMidvalue019.e";
        std::string text;
        // A length from 0 to 199, so the empty text also occurs.
        const auto length = random.nextInt (200);

        for (int i = 0; i < length; ++i)
            text += alphabet[(size_t) random.nextInt ((int) alphabet.size())];

        return text;
    }

    /** Reads a file as a preset and loads it: whatever the file holds, the parameters stay finite
        and in range. */
    bool readAndApply (const juce::File& file, TestProcessor& processor)
    {
        const auto preset = readPresetFile (file);

        // An invalid tree means the file was refused; the caller counts it as such.
        if (! preset.isValid())
            return false;

        // Every accepted file must have the snapshot type as its root.
        EXPECT_TRUE (preset.hasType (StateIds::snapshot));
        applySnapshotOverDefaults (processor.apvts, preset);

        for (const auto* parameter : processor.getParameters())
        {
            // getValue gives the normalised value, hence the 0 to 1 range; a NaN fails the
            // isfinite check.
            const auto value = parameter->getValue();
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
        }

        return true;
    }
} // namespace

TEST (PresetFile, WritesTheSnapshotUnderAPresetRoot)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("p.tamberpreset");
    // A snapshot built by hand with two PARAM children, one negative value among them.
    juce::ValueTree snapshot (StateIds::snapshot);
    snapshot.appendChild (juce::ValueTree (StateIds::param)
                              .setProperty (StateIds::id, "mix", nullptr)
                              .setProperty (StateIds::value, 25.0, nullptr),
                          nullptr);
    snapshot.appendChild (juce::ValueTree (StateIds::param)
                              .setProperty (StateIds::id, "output", nullptr)
                              .setProperty (StateIds::value, -1.5, nullptr),
                          nullptr);

    ASSERT_TRUE (writePresetFile (file, snapshot, "Ostrel"));

    // The exact text: an XML declaration, a blank line, CR LF endings and two-space indents. The
    // root carries the name passed as the third argument. Whole numbers still get a decimal point,
    // so 25 is written as 25.0.
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<SNAPSHOT plugin=\"Ostrel\" formatVersion=\"1\" savedBy=\"1.0.12\">\r\n"
               "  <PARAM id=\"mix\" value=\"25.0\"/>\r\n"
               "  <PARAM id=\"output\" value=\"-1.5\"/>\r\n"
               "</SNAPSHOT>\r\n");

    const auto read = readPresetFile (file);
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read["plugin"].toString(), "Ostrel");
    EXPECT_EQ (read.getNumChildren(), 2);
    // The value reads back as the number -1.5, not as text.
    EXPECT_EQ ((double) read.getChild (1)[StateIds::value], -1.5);

    // Writing into a folder that does not exist fails; the folder is not created.
    EXPECT_FALSE (writePresetFile (scoped.folder.getChildFile ("missing").getChildFile ("p.tamberpreset"),
                                   snapshot, "Ostrel"));
}

// Windows Notepad starts the UTF-8 files it saves with a byte-order mark.
TEST (PresetFile, ALeadingByteOrderMarkIsIgnored)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("bom.tamberpreset");
    const std::string bom = "\xef\xbb\xbf";
    const auto valid = validPresetText().toStdString();

    // A full preset with its declaration, and a bare root without one.
    for (const auto& text : { valid, std::string ("<SNAPSHOT><PARAM id=\"mix\" value=\"40\"/></SNAPSHOT>") })
    {
        SCOPED_TRACE (text.substr (0, 20));
        writeBytes (file, bom + text);
        const auto preset = readPresetFile (file);
        ASSERT_TRUE (preset.isValid());
        // The mark changes nothing: the child count matches a parse of the same text without it.
        EXPECT_EQ (preset.getNumChildren(), juce::ValueTree::fromXml (juce::String (text)).getNumChildren());
        // The lower-level parser also accepts the mark.
        EXPECT_NE (parseUntrustedXml ((bom + text).data(), bom.size() + text.size()), nullptr);
    }

    // A plug-in state block holding such text reads the same.
    const std::string state = bom + "<TAMBER_STATE/>";
    juce::MemoryOutputStream out;
    // The block follows the layout of JUCE's copyXmlToBinary: this marker, the text's size, then
    // the text itself.
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) state.size());
    out.write (state.data(), state.size());
    const auto block = out.getMemoryBlock();
    const auto xml = xmlFromStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("TAMBER_STATE"));

    // The mark only counts at the very start.
    writeBytes (file, " " + bom + valid);
    // A space in front makes the mark part of the content, and the file is refused.
    EXPECT_FALSE (readPresetFile (file).isValid());
}

TEST (PresetFile, SaysWhyAFileCannotBeRead)
{
    const ScopedFolder scoped;
    const auto folder = scoped.folder.getChildFile ("folder.tamberpreset");
    folder.createDirectory();
    const auto file = scoped.folder.getChildFile ("case.tamberpreset");

    // bytes left empty means the target is not written, which the missing-file and folder cases
    // need.
    struct Case
    {
        const char* what;
        std::optional<std::string> bytes;
        juce::File target;
        const char* why;
    };

    // 1 100 000 bytes is over the 1024 KB limit of 1 048 576 bytes.
    const Case cases[] = {
        { "missing", std::nullopt, scoped.folder.getChildFile ("gone.tamberpreset"), " does not exist." },
        { "a folder", std::nullopt, folder, " is not a regular file." },
        { "too large", std::string (1100000, ' '), file, " is larger than 1024 KB." },
        { "not UTF-8", std::string ("<SNAPSHOT description=\"\xff\"/>"), file, " is not UTF-8 text." },
        { "not a preset", std::string ("<FOO/>"), file, " is not a preset file." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The three cases that write all use the same file, each overwriting the last.
        if (c.bytes.has_value())
            writeBytes (c.target, *c.bytes);

        juce::ValueTree snapshot (StateIds::snapshot);
        const auto result = readPresetFile (c.target, snapshot);
        EXPECT_TRUE (result.failed());
        // The tree passed in starts valid, so this shows that a failed read leaves it invalid
        // rather than as it was.
        EXPECT_FALSE (snapshot.isValid());
        // The message is the full path followed by the reason.
        EXPECT_EQ (result.getErrorMessage(), c.target.getFullPathName() + c.why);
    }
}

TEST (PresetFile, RefusesFilesThatAreNotSafePresetText)
{
    const ScopedFolder scoped;
    const auto valid = validPresetText().toStdString();

    struct Case
    {
        const char* what;
        std::string bytes;
    };

    // Each case is refused for structure, root, an XML feature that is not accepted, encoding or
    // size. The zero-byte literal has an explicit length of 14 so the bytes after the zero are
    // kept, and the processing instruction is split the same way as in mutate.
    const Case cases[] = {
        { "empty", "" },
        { "not XML", "hello" },
        { "cut short", valid.substr (0, valid.size() / 2) },
        { "a foreign root", "<FOO><PARAM id=\"mix\" value=\"5\"/></FOO>" },
        { "a preset inside a state", "<TAMBER_STATE><SNAPSHOT/></TAMBER_STATE>" },
        { "a processing instruction inside an element", "<PARAM><?"
                                                        "?>t" },
        { "a processing instruction after the root's start",
          "<SNAPSHOT><?x y?><PARAM id=\"mix\" value=\"5\"/></SNAPSHOT>" },
        { "an external entity", "<?xml version=\"1.0\"?><!DOCTYPE SNAPSHOT [<!ENTITY e SYSTEM "
                                "\"/etc/passwd\">]><SNAPSHOT description=\"&e;\"/>" },
        { "deep nesting",
          "<SNAPSHOT>" + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</SNAPSHOT>" },
        { "a character reference at the end of the text", "<SNAPSHOT>&#x41" },
        { "invalid UTF-8", "<SNAPSHOT description=\"\xff\xfe\"/>" },
        { "a truncated UTF-8 sequence", "<SNAPSHOT description=\"\xe4\xb8\"/>" },
        { "a zero byte", std::string ("<SNAPSHOT/>\0<a", 14) },
        { "over a megabyte", "<SNAPSHOT description=\"" + std::string (1100000, 'x') + "\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One file, overwritten by each case in turn.
        const auto file = scoped.folder.getChildFile ("case.tamberpreset");
        writeBytes (file, c.bytes);
        EXPECT_FALSE (readPresetFile (file).isValid());
    }
}

TEST (PresetFile, ReadsOnlyRegularFiles)
{
    const ScopedFolder scoped;
    const auto folder = scoped.folder.getChildFile ("folder.tamberpreset");
    folder.createDirectory();
    EXPECT_FALSE (readPresetFile (folder).isValid());
    EXPECT_FALSE (readPresetFile (scoped.folder.getChildFile ("missing.tamberpreset")).isValid());

    // Opening a pipe for reading would wait for a writer for ever.
    const auto pipe = scoped.folder.getChildFile ("pipe.tamberpreset");
    // A named pipe: the test would hang here if readPresetFile opened it.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (readPresetFile (pipe).isValid());

    const auto device = scoped.folder.getChildFile ("zero.tamberpreset");
    // A link to a device that yields endless zeros must be refused even though its name looks like
    // a preset.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    EXPECT_FALSE (readPresetFile (device).isValid());

    const auto target = scoped.folder.getChildFile ("target.xml");
    target.replaceWithText (validPresetText());
    const auto link = scoped.folder.getChildFile ("link.tamberpreset");
    // A link to a regular file is followed, and the preset is read.
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    EXPECT_TRUE (readPresetFile (link).isValid());
}

TEST (PresetFile, SurvivesMutatedAndRandomFiles)
{
    const ScopedFolder scoped;
    const auto file = scoped.folder.getChildFile ("fuzz.tamberpreset");
    const auto valid = validPresetText().toStdString();
    TestProcessor processor;
    // A fixed seed makes every run produce the same 3000 files.
    juce::Random random (20240611);
    int accepted = 0, refused = 0;

    for (int i = 0; i < 3000; ++i)
    {
        // Every third file is random markup; the other two are mutated copies of a valid preset.
        const auto bytes = i % 3 == 2 ? randomMarkup (random) : mutate (valid, random);
        writeBytes (file, bytes);
        (readAndApply (file, processor) ? accepted : refused)++;
        (void) parseUntrustedXml (bytes.data(), bytes.size());
    }

    // Both outcomes were explored.
    EXPECT_GT (accepted, 100);
    EXPECT_GT (refused, 100);
}
} // namespace tamber::test
