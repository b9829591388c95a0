/*
 * Keeps an application's settings in one INI file, serving reads from a cached parse and sending
 * each write through the disk. open() fixes the path and drops the cache, and reading() fills it
 * on the first question asked. save() does not trust that cache: it takes the lock, parses the
 * file afresh, changes one value, checks the result and replaces the file, then caches what it
 * wrote. open() must come first, since with no path reads find nothing and writes are refused.
 */
#include "platform/linux/settings/SettingsProfileStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/settings/RegularFile.h"
#include "platform/linux/settings/ScratchFile.h"
#include "platform/linux/settings/SettingsFileLock.h"
#include "platform/linux/text/OutsideText.h"
#include "platform/linux/text/PrintableText.h"

namespace platform {
namespace {

// Given by both reading() and save() when IniDocument::parse returns nothing.
const char kNoText[] = "it holds no text (binary data, or UTF-16 without a byte-order mark)";

std::string environmentVariable(const char* name)
{
    // getenv returns null for an unset variable, from which no std::string may be built; unset and
    // empty therefore look the same to the callers.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Started with a thin environment (env -i, some service managers) the user
// still has a home: the one the system keeps for them.
std::string passwordDatabaseHome()
{
    // sysconf gives -1 when the system names no size, and the buffer then gets 16384 bytes.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // For a user without an entry getpwuid_r returns 0 and leaves found null, so the return value
    // alone does not prove success.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, which dies with this function; the returned string is a copy.
    return found->pw_dir;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "/a/b.ini" gives "/a", "/b.ini" keeps its slash and gives "/", and a bare "b.ini" gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Names and reasons can come from anywhere (a lock file names its owner): each
// is made safe for a terminal and cut to what a person reads.
std::string shown(const std::string& text)
{
    return outsideText(QString::fromStdString(printableText(text)));
}

}  // namespace

SettingsProfileStore::SettingsProfileStore(std::string configHome) : m_configHome(std::move(configHome)) {}

std::string SettingsProfileStore::defaultConfigHome()
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    const std::string configHome = environmentVariable("XDG_CONFIG_HOME");
    // An unset or empty variable fails this test just as a relative path does, and HOME is tried
    // next.
    if (configHome.starts_with('/'))
        return configHome;
    std::string home = environmentVariable("HOME");
    if (home.empty())
        home = passwordDatabaseHome();
    return home.empty() ? std::string() : home + "/.config";
}

void SettingsProfileStore::open(const std::string& company, const std::string& application)
{
    // Cleared before the early return, so that without a configuration directory the store does
    // not go on using the file of an earlier open().
    m_filePath.clear();
    m_reading.reset();
    if (m_configHome.empty())
        return;
    // "/home/u/.config" with "maker" and "app" gives "/home/u/.config/maker/app.ini"; an empty
    // company leaves out the middle folder.
    std::string directory = m_configHome;
    if (!company.empty())
        directory += '/' + company;
    m_filePath = directory + '/' + application + ".ini";
}

const SettingsProfileStore::Reading& SettingsProfileStore::reading()
{
    if (m_reading)
        return *m_reading;
    // Filled in before anything is tried, so an absent or unusable file is remembered too and not
    // read again until open() or a successful save.
    m_reading.emplace();
    if (m_filePath.empty())
        return *m_reading;
    const RegularFile::Contents contents = RegularFile::read(m_filePath, true);
    if (contents.status == RegularFile::Status::kUnusable) {
        m_reading->problem = contents.problem;
    } else if (contents.status == RegularFile::Status::kRead) {
        // A file that is neither read nor unusable leaves document and problem both empty, which
        // is how an absent file differs from an unreadable one.
        m_reading->document = IniDocument::parse(contents.bytes);
        if (!m_reading->document)
            m_reading->problem = kNoText;
    }
    return *m_reading;
}

std::optional<std::string> SettingsProfileStore::read(const std::string& section, const std::string& entry)
{
    const Reading& found = reading();
    // A missing entry, an absent file and an unreadable one all give nothing here; unreadable()
    // tells the last from the others.
    return found.document ? found.document->value(section, entry) : std::nullopt;
}

std::optional<ProfileStore::Unreadable> SettingsProfileStore::unreadable()
{
    const Reading& found = reading();
    if (!found.problem)
        return std::nullopt;
    return Unreadable{m_filePath, *found.problem};
}

std::optional<SettingsProfileStore::Refusal> SettingsProfileStore::makeDirectories(const std::string& path)
{
    // The search starts at 1 to skip the root slash: "/home/u/.config" is tried as "/home",
    // "/home/u" and, once no slash is left, the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        // Creating first and looking only after a failure leaves no gap in which another program
        // could make the folder and cause a false refusal.
        if (::mkdir(prefix.c_str(), 0777) != 0) {
            struct stat status {};
            // EEXIST only says the name is taken. stat follows symlinks, so a link to a folder
            // passes; the errno reported is mkdir's, or stat's when that call failed.
            if (errno != EEXIST || ::stat(prefix.c_str(), &status) != 0)
                return Refusal{prefix, std::strerror(errno)};
            if (!S_ISDIR(status.st_mode))
                return Refusal{prefix, "it is no directory"};
        }
        if (end == std::string::npos)
            return std::nullopt;
    }
}

bool SettingsProfileStore::write(const std::string& section, const std::string& entry, const std::string& value)
{
    const std::optional<Refusal> refusal = save(section, entry, value);
    m_writeFailure.clear();
    if (!refusal)
        return true;
    // The location is empty only when there is no settings path at all; the message is then the
    // bare reason, without a leading colon.
    if (!refusal->location.empty())
        m_writeFailure = shown(refusal->location) + ": ";
    m_writeFailure += shown(refusal->reason);
    return false;
}

std::optional<SettingsProfileStore::Refusal> SettingsProfileStore::save(const std::string& section,
                                                                        const std::string& entry,
                                                                        const std::string& value)
{
    if (m_filePath.empty())
        return Refusal{{},
                       "there is no folder for settings: neither XDG_CONFIG_HOME nor HOME is set, "
                       "and the user database gives no home"};
    // The folders come first because the lock file and the replacement are made inside them.
    if (std::optional<Refusal> blocked = makeDirectories(directoryOf(m_filePath)))
        return blocked;
    // From here on target.path is used, not m_filePath, so that programs reaching one file through
    // different symlinks meet at the same lock.
    const RegularFile::Target target = RegularFile::replacementTarget(m_filePath);
    if (target.path.empty())
        return Refusal{m_filePath, target.problem};
    // A local object, so the lock spans the reading, the change and the replacement and ends on
    // every return path. Without it two saves could read the same old file and the later would
    // drop the earlier's value.
    SettingsFileLock lock(target.path);
    if (!lock.acquire(kLockPatience))
        return Refusal{target.path + ".lock", lock.failure()};
    // Done only with the lock held: a save under way elsewhere would still own the lock, and its
    // scratch file must not be taken for a leftover.
    ScratchFile::removeAbandoned(target.path);

    // Read again under the lock: another program may have saved since this one read.
    const RegularFile::Contents contents = RegularFile::read(target.path, false);
    if (contents.status == RegularFile::Status::kUnusable)
        return Refusal{target.path, contents.problem};
    // An absent file starts from an empty document, whereas one that fails to parse leaves nothing
    // and is refused below.
    std::optional<IniDocument> document =
        contents.status == RegularFile::Status::kRead ? IniDocument::parse(contents.bytes) : IniDocument();
    // What cannot be read back as text is kept as it is, for the user to look at.
    if (!document)
        return Refusal{target.path, kNoText};
    document->setValue(section, entry, value);
    const QByteArray bytes = document->bytes();
    // A value that would not read back the same (a line break in it) is not stored.
    const std::optional<IniDocument> written = IniDocument::parse(bytes);
    // An entry missing from the new parse compares unequal to value as well, so it is refused like
    // an altered one, before the file is touched.
    if (!written || written->value(section, entry) != value)
        return Refusal{target.path, "the value of \"" + entry + "\" would not read back as it is"};
    // The existing file's mode is passed on for its replacement; a new file has none to pass.
    const std::optional<mode_t> mode =
        contents.status == RegularFile::Status::kRead ? std::optional<mode_t>(contents.mode) : std::nullopt;
    if (const std::optional<std::string> problem = RegularFile::replace(target.path, bytes, mode))
        return Refusal{target.path, *problem};
    // Set only after the replacement succeeded, so a refused save leaves the earlier reading in
    // use. The new one also carries what other programs had saved by then, and clears an earlier
    // problem.
    m_reading = Reading{written, std::nullopt};
    return std::nullopt;
}

}  // namespace platform
