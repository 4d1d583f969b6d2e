// The concatenative manager: library versions, datasets, enhanced
// phonetic text collection, registered voices, cache set-up and the dump.
#include <ulxsynth/concatmanager.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include <ulxsynth/synththread.h>
#include <vukdev/scrambler.h>
#include <vukdev/ulxlog.h>

namespace {
const char kComponent[] = "ulxdesk";
const char kLanguageIndependent[] = "LanguageIndependent";
// A relative name, so the dump is looked for and written in the working directory of the process.
const char kDumpName[] = "eXsXpXr.dbg";
// The dump's scrambler seed and the mask of the logged copy.
const int kDumpSeed = 0x2b61;
const unsigned char kLogMask = 0x35;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal digits at text[*pos] within length, capped at INT_MAX; false
// without a digit.
bool readCount(const char *text, size_t length, size_t *pos, long *value) {
    // The cap is applied after each digit, so with a 64-bit long a digit run of arbitrary length
    // cannot overflow v. On failure *pos and *value keep their old values; on success *pos is the
    // index just past the last digit.
    size_t p = *pos;
    long v = 0;
    if (p >= length || !isDigit(text[p])) return false;
    for (; p < length && isDigit(text[p]); ++p) {
        v = v * 10 + (text[p] - '0');
        if (v > INT_MAX) v = INT_MAX;
    }
    *pos = p;
    *value = v;
    return true;
}

// Bounded by length rather than by a terminator; the result points into text, or is null when c
// does not occur.
const char *findIn(const char *text, size_t length, char c) {
    return static_cast<const char *>(memchr(text, c, length));
}
}  // namespace

// ------------------------------------------------------------ phonetic text

long EnhancedSPR::charsConsumed(const char *text, size_t length) {
    // Adds up the numbers that directly follow a 'c' before the first '{', or in the whole text
    // when there is no brace. "c12 c3 {c9}" gives 12 + 3 = 15, since the c9 lies past the limit. A
    // 'c' without a digit after it adds nothing, and a null text gives 0.
    if (text == nullptr) return 0;
    const char *brace = findIn(text, length, '{');
    size_t limit = brace != nullptr ? static_cast<size_t>(brace - text) : length;
    long total = 0;
    for (size_t i = 0; i < limit; ++i) {
        if (text[i] != 'c') continue;
        size_t p = i + 1;
        long n = 0;
        if (readCount(text, limit, &p, &n)) {
            // The test is made before the addition, so the sum stops at LONG_MAX instead of
            // overflowing.
            total = total > LONG_MAX - n ? LONG_MAX : total + n;
            // readCount left p just past the digits; one less is stored because the loop's ++i
            // then lands on that character.
            i = p - 1;
        }
    }
    return total;
}

// Builds a copy of text in which the last pause has its p time multiplied by factor / 10; the
// caller frees it. Null means there was nothing to rewrite (no '#', another form than
// "#(p<digits>...)", or no ')') or no memory, and the caller then keeps using its own text.
char *EnhancedSPR::scalePause(const char *text, int factor) {
    if (text == nullptr) return nullptr;
    size_t length = strlen(text);
    const char *hash = strrchr(text, '#');
    if (hash == nullptr) return nullptr;
    size_t at = static_cast<size_t>(hash - text);
    // Four characters are the shortest start that can match: "#(p" and one digit. The length is
    // tested first so that hash[1] and hash[2] lie within the text.
    if (length - at < 4 || hash[1] != '(' || hash[2] != 'p') return nullptr;
    size_t p = at + 3;
    long d = 0;
    if (!readCount(text, length, &p, &d)) return nullptr;
    // The copy resumes at this ')', so whatever stood between the number and it is dropped: with
    // factor 15, "#(p100,t50)" becomes "#(p150)".
    const char *close = findIn(hash, length - at, ')');
    if (close == nullptr) return nullptr;
    // Rounded to nearest; within int range whatever the factor.
    long long scaled = (static_cast<long long>(d) * factor * 2 + (factor >= 0 ? 10 : -10)) / 20;
    // A negative factor ends here as a pause of 0. For the rounding above, 25 with factor 7 is
    // 17.5: (25 * 7 * 2 + 10) / 20 = 18.
    if (scaled < 0) scaled = 0;
    if (scaled > INT_MAX) scaled = INT_MAX;
    size_t rest = length - static_cast<size_t>(close - text);
    // After the clamps the number has at most 10 digits, so "#(p" and the number take 13
    // characters at most and fit the 16 reserved for them. rest counts from the ')' to the end of
    // the text, and the last byte is the terminator.
    char *out = static_cast<char *>(malloc(at + 16 + rest + 1));
    if (out == nullptr) return nullptr;
    memcpy(out, text, at);
    int n = snprintf(out + at, 16, "#(p%lld", scaled);
    // Starts on the terminator written by snprintf, and rest + 1 brings over the terminator of
    // text.
    memcpy(out + at + n, close, rest + 1);
    return out;
}

// ------------------------------------------------------------ the manager

Mutex ConcatenationManager::m_protectConcatenationEngineLoad;
// Shared by all managers of the process and guarded by m_protectConcatenationEngineLoad. A
// manager's destructor leaves the table alone, so a loader recorded by one manager can serve
// another, and an m_loader taken from it is not the manager's to delete.
ConcatenationManager::LibraryRecord **ConcatenationManager::m_ZembrelLibTable = nullptr;
unsigned ConcatenationManager::m_iZembrelLibCount = 0;

// Language 0 is outside the range setActiveLanguage accepts, so no dataset is active until a
// language has been chosen. Voice 1 and 11025 are what that first choice uses unless changed
// before, and a pause factor of 10 leaves pauses as they are.
ConcatenationManager::ConcatenationManager(SynthThread *owner)
    : m_dumpFile(nullptr),
      m_objectEntry(nullptr),
      m_owner(owner),
      m_language(0),
      m_dialect(0),
      m_voice(1),
      m_sampleRate(11025),
      m_datasetPath(nullptr),
      m_sprBuffer(nullptr),
      m_sprLength(0),
      m_sprCapacity(0),
      m_pauseFactor(10),
      m_loader(nullptr),
      m_activeDataset(nullptr),
      m_dualDataset(nullptr),
      m_libraryObject(nullptr),
      m_dualLibraryObject(nullptr),
      m_voices(nullptr),
      m_voiceCount(0),
      m_libraryVersion(0),
      m_cacheUnit(0),
      m_userIndexCallback(nullptr),
      m_userIndexData(nullptr),
      m_upsampling(0),
      m_speed(0),
      m_pitchBaseline(0),
      m_pitchFluctuation(0),
      m_volume(0) {
    initializeConcatenationManager();
}

void ConcatenationManager::initializeConcatenationManager() {
    // The destructor and setActiveLanguage free these entries, so they have to be null before the
    // first use.
    memset(m_datasetNames, 0, sizeof m_datasetNames);
    ULX_LOG_DEBUG(kComponent, "executing");
    Mutex::Lock lock(m_protectConcatenationEngineLoad);
    // The answer is not looked at: a manager without a library still gets built, and
    // setActiveLanguage returns null as long as there is no library object. The lock is taken here
    // because loadZembrelVersion changes the shared table without locking.
    loadZembrelVersion(31, 0);
    // The dump is switched on by the presence of the file: only when it can already be opened for
    // reading is it opened for writing, which empties it.
    FILE *probe = fopen(kDumpName, "rb");
    if (probe != nullptr) {
        fclose(probe);
        m_dumpFile = fopen(kDumpName, "wb");
    }
}

// Library objects go first, while the voice data and paths handed to them are still in place. The
// data pointer of a voice record is not freed, as it belongs to whoever registered the voice.
ConcatenationManager::~ConcatenationManager() {
    releaseObjects();
    free(m_sprBuffer);
    for (unsigned i = 0; i < m_voiceCount; ++i) {
        // unregisterVoice leaves null slots in the table, so the count includes entries that are
        // gone.
        if (m_voices[i] == nullptr) continue;
        free(m_voices[i]->name);
        delete m_voices[i];
    }
    free(m_voices);
    m_activeDataset = nullptr;
    m_dualDataset = nullptr;
    Mutex::Lock lock(m_protectConcatenationEngineLoad);
    free(m_datasetPath);
    for (auto &row : m_datasetNames)
        for (char *name : row) free(name);
    if (m_dumpFile != nullptr) fclose(m_dumpFile);
}

// The two dataset pointers are aliases of the two library objects, not further references. They
// are cleared together with them, otherwise later calls would reach released objects. Calling this
// again with nothing loaded does nothing.
void ConcatenationManager::releaseObjects() {
    if (m_libraryObject != nullptr) m_libraryObject->release();
    if (m_dualLibraryObject != nullptr) m_dualLibraryObject->release();
    m_libraryObject = nullptr;
    m_dualLibraryObject = nullptr;
    m_activeDataset = nullptr;
    m_dualDataset = nullptr;
}

// *index is written only on a hit, and index may be null when just the presence matters. The
// caller must hold the load lock, because the table may be moved by realloc.
bool ConcatenationManager::isEngineInTable(unsigned version, unsigned *index) {
    for (unsigned i = 0; i < m_iZembrelLibCount; ++i)
        if (m_ZembrelLibTable[i]->version == version) {
            if (index != nullptr) *index = i;
            return true;
        }
    return false;
}

// Makes the library of the given version current and sees that its objects exist: the main one,
// and with dual set a second one from the same library. The configuration key is "Path_Cat31" for
// version 31 and plain "Path_Cat" for version 0. The caller holds the load lock. Changing the
// library releases the objects, and with them the active datasets.
bool ConcatenationManager::loadZembrelVersion(unsigned version, int dual) {
    char key[32];
    if (version == 0)
        snprintf(key, sizeof key, "Path_Cat");
    else
        snprintf(key, sizeof key, "Path_Cat%u", version);
    const char *path = getString(kLanguageIndependent, key);
    bool answer = false;
    unsigned index = 0;
    if (!isEngineInTable(version, &index)) {
        if (path != nullptr) {
            LibraryLoader *loader = new (std::nothrow) LibraryLoader(path);
            if (loader == nullptr) return false;
            m_loader = loader;
            // The objects at hand came from the previous library; with both pointers null, the
            // code below makes new ones through the new loader.
            releaseObjects();
        }
    } else {
        // The wanted library is already in use and no second object is asked for, so the object
        // and its open dataset are kept. With dual set the code goes on, without a release if the
        // version is unchanged, to add the missing second object.
        if (dual == 0 && version == m_libraryVersion && m_libraryObject != nullptr) return true;
        // A known library that is not the current one: its recorded loader is taken instead of
        // loading the path again.
        if (m_loader != m_ZembrelLibTable[index]->loader || version != m_libraryVersion) {
            m_loader = m_ZembrelLibTable[index]->loader;
            m_libraryVersion = version;
            releaseObjects();
        }
        answer = true;
    }
    if (m_loader != nullptr) {
        ULX_LOG_DEBUG(kComponent, "library = %p", static_cast<void *>(m_loader));
        m_objectEntry = reinterpret_cast<ZembrelGetObjectFn>(m_loader->getProcAddress("getObject"));
        // Both objects come from the same entry and the same id; the separate null tests mean that
        // an existing object is not replaced.
        if (dual && m_dualLibraryObject == nullptr && m_objectEntry != nullptr)
            m_objectEntry(5, &m_dualLibraryObject);
        if (m_objectEntry != nullptr && m_libraryObject == nullptr) {
            ULX_LOG_DEBUG(kComponent, "Concatenative engine object created successfully");
            m_objectEntry(5, &m_libraryObject);
            m_libraryVersion = version;
            answer = true;
        }
    }
    // A version enters the table once an object of it really exists, so a path that yielded none
    // is tried again at the next call.
    if (answer && m_libraryObject != nullptr && !isEngineInTable(version, nullptr)) {
        LibraryRecord *record = new (std::nothrow) LibraryRecord{m_loader, version};
        LibraryRecord **grown =
            record != nullptr
                ? static_cast<LibraryRecord **>(realloc(
                      m_ZembrelLibTable, sizeof(LibraryRecord *) * (m_iZembrelLibCount + 1)))
                : nullptr;
        // Covers both a missing record and a failed realloc. In the latter case the old table is
        // still valid, because m_ZembrelLibTable is assigned only after this test.
        if (grown == nullptr) {
            delete record;
            return false;
        }
        m_ZembrelLibTable = grown;
        m_ZembrelLibTable[m_iZembrelLibCount++] = record;
    }
    return answer;
}

// Looks up a dataset entry, takes over its voice settings, loads the library version it names and
// returns a copy of its path for the caller to free. For section "1.0", voice 1 and rate 11025 the
// key is "Voice1Dataset1.0.11025". Null means no entry, a malformed one, or a library that could
// not be loaded.
char *ConcatenationManager::getDataSetName(const char *section, unsigned char voice,
                                           unsigned int rate, unsigned char dualLanguage,
                                           unsigned char dualDialect, int dual) {
    if (section == nullptr) return nullptr;
    unsigned language = 0;
    unsigned dialect = 0;
    // An explicit language pair changes only the key, not the section: the second dataset of
    // language 6 is searched in section "6.0" under a key with "1.0". Without a pair both numbers
    // come from the section name.
    if (dualLanguage != 0 || dualDialect != 0) {
        language = dualLanguage;
        dialect = dualDialect;
    } else if (sscanf(section, "%u.%u", &language, &dialect) != 2) {
        return nullptr;
    }
    char key[96];
    snprintf(key,
             sizeof key,
             "%s%d%s%d%s%d%s%d",
             "Voice",
             voice,
             "Dataset",
             language,
             ".",
             dialect,
             ".",
             rate);
    ULX_LOG_DEBUG(kComponent, "Searching for dual language INI entry \"%s\"", key);
    const char *value = getString(section, key);
    if (value == nullptr) return nullptr;
    // Nine integers (the ninth, the library version, may be missing), then
    // the path.
    long numbers[9] = {0};
    int read = 0;
    const char *p = value;
    while (read < 9) {
        while (*p == ' ' || *p == '\t') ++p;
        // Remembers the start of the field, sign included, so that a field which turns out not to
        // be a number can be given back whole to the path.
        const char *start = p;
        if (*p == '-' || *p == '+') ++p;
        if (!isDigit(*p)) {
            p = start;
            break;
        }
        char *end = nullptr;
        long v = strtol(start, &end, 10);
        if (end != nullptr && *end != 0 && *end != ' ' && *end != '\t') {
            p = start;  // a field that is not a whole integer begins the path
            break;
        }
        numbers[read++] = v;
        p = end;
    }
    // Tested before the members are touched, so an entry with too few numbers changes no setting.
    // In "1 0 65 30 0 0 50 92 31 /voices/a", 65 becomes the pitch baseline, 30 the fluctuation, 50
    // the speed, 92 the volume and 31 the library version.
    if (read < 8) return nullptr;
    m_pitchBaseline = static_cast<int>(numbers[2]);
    m_pitchFluctuation = static_cast<int>(numbers[3]);
    m_speed = static_cast<int>(numbers[6]);
    m_volume = static_cast<int>(numbers[7]);
    long version = read == 9 ? numbers[8] : 0;
    if (version < 0 || version > 0xffff) return nullptr;
    // The library has to be current before the path is returned, since setActiveLanguage goes on
    // to open the path with m_libraryObject.
    if (!loadZembrelVersion(static_cast<unsigned>(version), dual)) return nullptr;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) return nullptr;
    ULX_LOG_DEBUG(kComponent, "returning \"%s\"", p);
    // Everything up to the end of the value is the path, so blanks inside it are kept.
    return strdup(p);
}

// Unknown rates share code 1 with 11025. Codes 3 and 4 have no column in m_datasetNames, which is
// why its users test for code <= 2 first.
int ConcatenationManager::mapSampleRate(unsigned int rate) {
    switch (rate) {
    case 8000:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    case 44100:
        return 3;
    case 16000:
        return 4;
    default:
        return 1;
    }
}

char *ConcatenationManager::constructVoiceDescriptor(int voice, int rateCode,
                                                     ULXLanguageDialect language) {
    char text[64];
    snprintf(text,
             sizeof text,
             "%d.%d.%u.%u",
             voice,
             rateCode,
             (language >> 16) & 0xff,
             language & 0xff);
    return strdup(text);
}

// A null descriptor, from a failed strdup, counts as not found, and emptied slots are skipped.
// *index is written only on a hit.
bool ConcatenationManager::isVoiceInTable(const char *descriptor, unsigned *index) const {
    if (descriptor == nullptr) return false;
    for (unsigned i = 0; i < m_voiceCount; ++i)
        if (m_voices[i] != nullptr && strcmp(m_voices[i]->name, descriptor) == 0) {
            if (index != nullptr) *index = i;
            return true;
        }
    return false;
}

void ConcatenationManager::languageSection(char *out, size_t size) const {
    snprintf(out, size, "%d.%d", m_language, m_dialect);
}

// A limit in phrases wins over one in bytes. The unit goes into m_cacheUnit as a side effect (0
// phrases, 1 bytes), so this must run before the zembrelDSInit call that passes it on. Without
// either entry the size is 0 and the unit stays as it was.
int32_t ConcatenationManager::getAudioCacheSize(ZembrelWrap *, int dual) {
    char section[16];
    languageSection(section, sizeof section);
    const char *phrases = getString(section, dual ? "Cache_Max_Phrases_Dual" : "Cache_Max_Phrases");
    if (phrases != nullptr) {
        m_cacheUnit = 0;
        return static_cast<int32_t>(atol(phrases));
    }
    const char *bytes = getString(section, dual ? "Cache_Max_Bytes_Dual" : "Cache_Max_Bytes");
    if (bytes != nullptr) {
        m_cacheUnit = 1;
        return static_cast<int32_t>(atol(bytes));
    }
    return 0;
}

// The parameter is sent only when the entry exists; otherwise the object keeps its own setting.
void ConcatenationManager::enableAudioCaching(ZembrelWrap *object, int) {
    char section[16];
    languageSection(section, sizeof section);
    const char *persistent = getString(section, "Cache_Persistent");
    if (object != nullptr && persistent != nullptr)
        object->setParameter(14, static_cast<double>(atol(persistent)));
}

void ConcatenationManager::setAudioCacheFile(ZembrelWrap *object, unsigned char voice,
                                             unsigned int rate, int dual) {
    if (object == nullptr) return;
    char section[16];
    char key[64];
    languageSection(section, sizeof section);
    // Voice 3 at 22050 gives "Cache_Path_3at22050", or "Cache_Path_Dual3at22050" for the second
    // dataset.
    snprintf(
        key, sizeof key, "%s%d%s%d", dual ? "Cache_Path_Dual" : "Cache_Path_", voice, "at", rate);
    const char *path = getString(section, key);
    // The address of the text travels inside the double. A missing entry is sent too, as address
    // 0.
    object->setParameter(17, static_cast<double>(reinterpret_cast<uintptr_t>(path)));
}

// Selects language, voice and rate, and opens the matching dataset or registered voice. Returns
// the object to speak with, or null when the combination is not concatenative. The lock is held
// throughout, as getDataSetName may load a library and change the shared table.
ZembrelWrap *ConcatenationManager::setActiveLanguage(unsigned char language, unsigned char dialect,
                                                     unsigned char voice, unsigned int rate) {
    Mutex::Lock lock(m_protectConcatenationEngineLoad);
    // An unchanged selection with an open dataset costs nothing. If the last attempt failed,
    // m_activeDataset is null and the same values are tried again.
    if (m_activeDataset != nullptr && language == m_language && dialect == m_dialect &&
        voice == m_voice && static_cast<int>(rate) == m_sampleRate)
        return m_activeDataset;
    // Values out of range leave the selection as it was. The bounds on voice also keep the index
    // voice - 1 into m_datasetNames between 0 and 7.
    if (language < 1 || language > 18 || dialect > 1 || voice < 1 || voice > 8)
        return m_activeDataset;
    m_language = language;
    m_dialect = dialect;
    m_voice = voice;
    m_sampleRate = static_cast<int>(rate);
    // The new selection is stored before it is known to work, and the datasets are cleared with
    // it, so an early return below leaves no dataset of the old selection active.
    m_activeDataset = nullptr;
    m_dualDataset = nullptr;
    char section[16];
    snprintf(section, sizeof section, "%u.%u", language, dialect);
    // The presence of the entry decides; its value is not read.
    if (getString(section, "Concatenative") == nullptr) {
        ULX_LOG_DEBUG(kComponent,
                      "ConcatenationManager::setActiveLanguage: engine does not support "
                      "concatenation");
        return nullptr;
    }
    ULX_LOG_DEBUG(kComponent, "Engine supports concatenative synthesis");
    char *path = getDataSetName(section, voice, rate, 0, 0, 0);
    m_upsampling = 0;
    // A voice without a 22050 dataset may be opened from its 11025 one, and m_upsampling records
    // that. m_sampleRate and the rate code below keep the requested rate.
    if (path == nullptr && rate == 22050) {
        path = getDataSetName(section, voice, 11025, 0, 0, 0);
        m_upsampling = path != nullptr;
    }
    ULX_LOG_DEBUG(kComponent, "dataSetFullPath = \"%s\"", path != nullptr ? path : "");
    char *dualPath = nullptr;
    // These two languages get a second dataset, for language 1.0, on an object of its own.
    // bufferSPR picks between the two for each phrase.
    if (language == 6 || language == 11) {
        dualPath = getDataSetName(section, voice, rate, 1, 0, 1);
        ULX_LOG_DEBUG(kComponent,
                      "dualLanguageDataSetFullPath = \"%s\"",
                      dualPath != nullptr ? dualPath : "");
    }
    int code = mapSampleRate(rate);
    char *descriptor = constructVoiceDescriptor(
        voice, code, static_cast<ULXLanguageDialect>(language) << 16 | dialect);
    unsigned index = 0;
    bool registered = isVoiceInTable(descriptor, &index);
    free(descriptor);
    // Either source is enough: a configured path, or a voice registered by the application under
    // this descriptor. index is meaningful only when registered is true.
    if (path == nullptr && !registered) {
        ULX_LOG_DEBUG(kComponent,
                      "ConcatenationManager::setActiveLanguage: voice/sample rate combination is "
                      "not concatenative");
        free(dualPath);
        return nullptr;
    }
    // usingConcatenativeEngine later reads this entry as the sign that the voice has a configured
    // dataset.
    if (path != nullptr && code <= 2) {
        free(m_datasetNames[voice - 1][code]);
        m_datasetNames[voice - 1][code] = strdup(path);
    }
    if (m_libraryObject == nullptr) {
        ULX_LOG_DEBUG(kComponent,
                      "ConcatenationManager::setActiveLanguage: concatenative engine not loaded");
        free(path);
        free(dualPath);
        return nullptr;
    }
    // May go together with a null path: a registered voice without a dataset entry is opened from
    // its voice data alone. A version 0 library gets neither voice data nor cache unit.
    void *voiceData = registered ? m_voices[index]->data : nullptr;
    int32_t cacheSize = getAudioCacheSize(m_libraryObject, 0);
    int rc = m_libraryVersion == 0
                 ? m_libraryObject->zembrelDSInit(path, cacheSize, nullptr, 0)
                 : m_libraryObject->zembrelDSInit(path, cacheSize, voiceData, m_cacheUnit);
    if (rc != 0) {
        ULX_LOG_DEBUG(kComponent,
                      "ConcatenationManager::setActiveLanguage: zembrelDSInit Failed with rc = %d",
                      rc);
    } else {
        m_activeDataset = m_libraryObject;
        ULX_LOG_DEBUG(kComponent, "zembrelDSInit Succeeded.");
        enableAudioCaching(m_activeDataset, 0);
        setAudioCacheFile(m_activeDataset, voice, rate, 0);
        // The path now belongs to m_datasetPath. Setting the local pointer to null turns the free
        // at the end of the method into a no-op; after a failed open that free releases the path.
        free(m_datasetPath);
        m_datasetPath = path;
        path = nullptr;
    }
    // The outcome for the second dataset does not affect the returned value; if it fails,
    // m_dualDataset stays null.
    if (dualPath != nullptr && m_dualLibraryObject != nullptr) {
        int32_t dualSize = getAudioCacheSize(m_dualLibraryObject, 1);
        int drc =
            m_libraryVersion == 0
                ? m_dualLibraryObject->zembrelDSInit(dualPath, dualSize, nullptr, 0)
                : m_dualLibraryObject->zembrelDSInit(dualPath, dualSize, nullptr, m_cacheUnit);
        if (drc != 0) {
            ULX_LOG_DEBUG(kComponent,
                          "ConcatenationManager::setActiveLanguage: zembrelDSInit (dual language) "
                          "Failed with rc = %d",
                          drc);
        } else {
            m_dualDataset = m_dualLibraryObject;
            ULX_LOG_DEBUG(kComponent,
                          "ConcatenationManager::setActiveLanguage: zembrelDSInit Succeeded");
            enableAudioCaching(m_dualDataset, 1);
            setAudioCacheFile(m_dualDataset, voice, rate, 1);
        }
    }
    free(path);
    free(dualPath);
    return m_activeDataset;
}

// Handles the three ids that change the selection, each by calling setActiveLanguage with the
// other values unchanged. Other ids are ignored, and the answer is 0 whether or not a dataset
// could be opened.
int ConcatenationManager::setParam(int32_t id, int32_t value, int) {
    uint32_t v = static_cast<uint32_t>(value);
    switch (id) {
    case 2:
        // The value packs the language in bits 16 to 23 and the dialect in bits 0 to 7, so 0x60000
        // is language 6, dialect 0.
        setActiveLanguage(static_cast<unsigned char>(v >> 16 & 0xff),
                          static_cast<unsigned char>(v & 0xff),
                          static_cast<unsigned char>(m_voice),
                          m_sampleRate);
        break;
    case 16:
        // Tested before the cast to unsigned char, which would turn 257 into the valid voice 1.
        if (value >= 1 && value <= 8)
            setActiveLanguage(static_cast<unsigned char>(m_language),
                              static_cast<unsigned char>(m_dialect),
                              static_cast<unsigned char>(value),
                              m_sampleRate);
        break;
    case 17:
        setActiveLanguage(static_cast<unsigned char>(m_language),
                          static_cast<unsigned char>(m_dialect),
                          static_cast<unsigned char>(m_voice),
                          v);
        break;
    default:
        break;
    }
    return 0;
}

int ConcatenationManager::engineSupportsConcatenative(const char *section) {
    if (section != nullptr && getString(section, "Concatenative") != nullptr) return 1;
    ULX_LOG_WARNING(kComponent, "%s is not supported", section != nullptr ? section : "");
    return 0;
}

int ConcatenationManager::engineSupportsConcatenative(unsigned char language,
                                                      unsigned char dialect) {
    char section[16];
    snprintf(section, sizeof section, "%d.%d", language, dialect);
    if (getString(section, "Concatenative") != nullptr) return 1;
    ULX_LOG_WARNING(kComponent, "language=%d, dialect=%d not supported", language, dialect);
    return 0;
}

// True when a dataset is open and the current voice is backed by a stored dataset name or a
// registration under its descriptor. It changes nothing, unlike voiceIsConcatenative.
int ConcatenationManager::usingConcatenativeEngine() {
    int code = mapSampleRate(static_cast<unsigned>(m_sampleRate));
    bool named =
        m_voice >= 1 && m_voice <= 8 && code <= 2 && m_datasetNames[m_voice - 1][code] != nullptr;
    char *descriptor = constructVoiceDescriptor(
        m_voice, code, static_cast<ULXLanguageDialect>(m_language) << 16 | m_dialect);
    bool registered = isVoiceInTable(descriptor, nullptr);
    ULX_LOG_DEBUG(kComponent,
                  "dataset=%p, voice=%d, rate=%d, descriptor=%s",
                  static_cast<void *>(m_activeDataset),
                  m_voice,
                  m_sampleRate,
                  descriptor != nullptr ? descriptor : "");
    free(descriptor);
    int using_ = m_activeDataset != nullptr && (named || registered);
    if (using_)
        ULX_LOG_DEBUG(kComponent,
                      "ConcatenationManager::usingConcatenativeEngine: based on above "
                      "information, using concatenative engine = TRUE");
    else
        ULX_LOG_DEBUG(kComponent, "Based on above information, using concatenative engine = FALSE");
    return using_;
}

// Not a mere query: for voices 1 to 8 it selects the voice, and the selection stays on it even
// when the answer is 0. Outside that range it reports whether a dataset is active now.
int ConcatenationManager::voiceIsConcatenative(int32_t voice) {
    if (voice < 1 || voice > 8) return m_activeDataset != nullptr;
    return setActiveLanguage(static_cast<unsigned char>(m_language),
                             static_cast<unsigned char>(m_dialect),
                             static_cast<unsigned char>(voice),
                             m_sampleRate) != nullptr;
}

// Sets the callback on the datasets active at this moment and does not store it. Objects made
// later, after a change of library, have none until this is called again.
void ConcatenationManager::registerSampleCallback(void *callback, void *data) {
    ZembrelWrap::SampleCallback fn = reinterpret_cast<ZembrelWrap::SampleCallback>(callback);
    if (m_activeDataset != nullptr) m_activeDataset->setSampleCallback(fn, data);
    if (m_dualDataset != nullptr) m_dualDataset->setSampleCallback(fn, data);
}

// The kinds are 0 samples, 1 words, 2 word indices, 3 phonemes, 4 user indices and 5 breaks. Both
// datasets get the same callback and data, since phrases may go to either.
void ConcatenationManager::registerCallback(int kind, void *callback, void *data) {
    if (kind == 0) {
        registerSampleCallback(callback, data);
        return;
    }
    ZembrelWrap *sets[2] = {m_activeDataset, m_dualDataset};
    if (kind == 4) {
        ZembrelWrap::DataCallback fn = reinterpret_cast<ZembrelWrap::DataCallback>(callback);
        // Kept here as well, even with no dataset active, because modifyPauseValueAndSynthesize
        // calls it directly for phrases without phonetic text.
        m_userIndexCallback = fn;
        m_userIndexData = data;
        for (ZembrelWrap *z : sets)
            if (z != nullptr) z->setUserIndexCallback(fn, data);
        return;
    }
    ZembrelWrap::IntCallback fn = reinterpret_cast<ZembrelWrap::IntCallback>(callback);
    for (ZembrelWrap *z : sets) {
        if (z == nullptr) continue;
        switch (kind) {
        case 1:
            z->setWordCallback(fn, data);
            break;
        case 2:
            z->setWordIndexCallback(fn, data);
            break;
        case 3:
            z->setPhonemeCallback(fn, data);
            break;
        case 5: {
            void *offered = nullptr;
            // The break callback is set only on an object that answers the query for interface 6
            // with a nonzero value.
            if (z->queryInterface(6, &offered) != 0) z->setBreakCallback(fn, data);
            break;
        }
        default:
            break;
        }
    }
}

int ConcatenationManager::setZembrelParam(int32_t id, double value) {
    int answer = 0;
    if (m_activeDataset != nullptr) answer = m_activeDataset->setParameter(id, value);
    // The second dataset gets the parameter only if the first answered 0 or there is no first one;
    // a nonzero answer is returned at once.
    if (m_dualDataset != nullptr && answer == 0) answer = m_dualDataset->setParameter(id, value);
    return answer;
}

// Chosen by overload for integer values, and not passed on to the library. Id 18 is the pause
// factor in tenths (10 unchanged, 15 half as long again), which modifyPauseValueAndSynthesize
// applies; without an active dataset it is not stored. The answer is -1 in every case.
int ConcatenationManager::setZembrelParam(int32_t id, int32_t value) {
    if (m_activeDataset != nullptr && id == 18) m_pauseFactor = value;
    return -1;
}

// Passes the address of the text as a double, so the text must stay valid at least for the
// duration of the call.
int ConcatenationManager::setZembrelParam(int32_t id, const char *text) {
    return setZembrelParam(id, static_cast<double>(reinterpret_cast<uintptr_t>(text)));
}

// Goes straight to the library without the phrase buffer, so it takes effect ahead of a phrase
// still being collected.
int ConcatenationManager::processStarCommand(const char *text) {
    if (m_activeDataset != nullptr && text != nullptr) m_activeDataset->synthesizeText(text);
    return 0;
}

// ------------------------------------------------------------ phrases

void ConcatenationManager::bufferSPR(const char *text, int length) {
    // Text with a positive length is added to the phrase; a null text or a length of 0 or less
    // ends the phrase and speaks it.
    if (length > 0 && text != nullptr) {
        size_t n = static_cast<size_t>(length);
        if (m_sprLength + n + 1 > m_sprCapacity) {
            // Geometric growth: a phrase costs time linear in its length.
            size_t capacity = m_sprCapacity != 0 ? m_sprCapacity : 256;
            while (capacity < m_sprLength + n + 1) capacity *= 2;
            // With 600 characters as the first piece, 601 bytes are needed and the capacity goes
            // 256, 512, 1024. If realloc fails, the piece is left out and the phrase collected so
            // far stays intact.
            char *grown = static_cast<char *>(realloc(m_sprBuffer, capacity));
            if (grown == nullptr) return;
            m_sprBuffer = grown;
            m_sprCapacity = capacity;
        }
        memcpy(m_sprBuffer + m_sprLength, text, n);
        m_sprLength += n;
        // Terminated after each piece, because the string searches made at the end of the phrase
        // rely on it.
        m_sprBuffer[m_sprLength] = 0;
        return;
    }
    if (m_sprBuffer != nullptr && m_activeDataset != nullptr) {
        // "<+" in the phrase sends it to the second dataset, but only in the languages that can
        // have one. If that dataset is not open, the phrase is not spoken.
        bool dual = (m_language == 6 || m_language == 11) && strstr(m_sprBuffer, "<+") != nullptr;
        if (!dual)
            modifyPauseValueAndSynthesize(m_activeDataset);
        else if (m_dualDataset != nullptr)
            modifyPauseValueAndSynthesize(m_dualDataset);
    }
    // The buffer goes whether or not the phrase was spoken, so the next phrase starts empty.
    free(m_sprBuffer);
    m_sprBuffer = nullptr;
    m_sprLength = 0;
    m_sprCapacity = 0;
}

void ConcatenationManager::speak(ZembrelWrap *dataset, const char *text) {
    // A version 0 library gets the text without a leading "e ". text[1] is read only after text[0]
    // proved not to be the terminator.
    if (m_libraryVersion == 0 && text[0] == 'e' && text[1] == ' ') text += 2;
    dataset->synthesizeText(text);
}

// Ends a phrase: reports the consumed characters to the owner, logs the text, then speaks it, with
// the last pause rescaled where that applies. Needs a non-null m_sprBuffer, which bufferSPR
// checks.
void ConcatenationManager::modifyPauseValueAndSynthesize(ZembrelWrap *dataset) {
    long consumed = EnhancedSPR::charsConsumed(m_sprBuffer, m_sprLength);
    if (consumed > 0 && m_owner != nullptr)
        m_owner->callbacks().removeCharsFromEngine(static_cast<int>(consumed));
    // Scaling is for phrases that contain a '$' and for a factor other than 10; the rest are
    // spoken as collected.
    if (m_pauseFactor == 10 || strchr(m_sprBuffer, '$') == nullptr) {
        // Despite its name the call leaves m_sprBuffer unchanged, so the searches below still see
        // plain text.
        encryptSPR(m_sprBuffer);
        if (strchr(m_sprBuffer, '{') != nullptr) {
            speak(dataset, m_sprBuffer);
            return;
        }
        // No phonetic text: only its user indices are reported.
        for (const char *p = m_sprBuffer; *p != 0;) {
            while (*p == ' ') ++p;
            const char *start = p;
            while (*p != 0 && *p != ' ') ++p;
            // Only a whole item "ui" counts: "c5 ui w3 ui" makes two calls, while "ui2" makes
            // none.
            if (p - start == 2 && start[0] == 'u' && start[1] == 'i' &&
                m_userIndexCallback != nullptr)
                m_userIndexCallback(m_userIndexData);
        }
        return;
    }
    char *scaled = EnhancedSPR::scalePause(m_sprBuffer, m_pauseFactor);
    encryptSPR(m_sprBuffer);
    // scaled is null when the phrase has no pause of the expected form; the phrase is then spoken
    // with its pauses as they were.
    if (strchr(m_sprBuffer, '{') != nullptr)
        speak(dataset, scaled != nullptr ? scaled : m_sprBuffer);
    free(scaled);
}

// Writes the phrase to the dump file, if one is open, and to the debug log, both in altered form.
// It works on a copy of m_sprBuffer; the argument is not used, and without memory for the copy
// nothing is written.
void ConcatenationManager::encryptSPR(const char *) {
    if (m_sprBuffer == nullptr) return;
    size_t n = m_sprLength;
    char *copy = static_cast<char *>(malloc(n + 1));
    if (copy == nullptr) return;
    if (m_dumpFile != nullptr) {
        memcpy(copy, m_sprBuffer, n);
        // A new scrambler with the same seed for each phrase, so the result for one phrase does
        // not depend on those before it.
        DataEncryption scrambler(kDumpSeed);
        scrambler.Encrypt(copy, n);
        // Flushed after each phrase, so that the dump holds the phrases so far even if the process
        // ends abruptly.
        if (fwrite(copy, 1, n, m_dumpFile) != n || fflush(m_dumpFile) != 0)
            ULX_LOG_ERROR(
                kComponent, "unable to write ESPR to file: eXsXpXr.dbg  errno = %d\n", errno);
    }
    // Refills the copy from the buffer, as the dump may have scrambled it. Setting the top bit
    // keeps every byte nonzero, so "%s" logs all n of them: 'c' is 0x63, XOR 0x35 gives 0x56,
    // logged as 0xd6.
    for (size_t i = 0; i < n; ++i)
        copy[i] = static_cast<char>((static_cast<unsigned char>(m_sprBuffer[i]) ^ kLogMask) | 0x80);
    copy[n] = 0;
    ULX_LOG_DEBUG(kComponent, "executing: encryptedSPR=\"%s\"", copy);
    free(copy);
}

// ------------------------------------------------------------ voices

void ConcatenationManager::getVoiceAttribs(ULXVoiceAttrib *attributes, void *voiceData) {
    // Without voice data the attributes describe the current selection; with it, the library
    // object is asked to read them from the data. If there is no library object, the attributes
    // stay as the caller left them.
    if (attributes == nullptr) return;
    if (voiceData == nullptr) {
        attributes->sampleRateCode = mapSampleRate(static_cast<unsigned>(m_sampleRate));
        attributes->language = static_cast<ULXLanguageDialect>(m_language) << 16 | m_dialect;
        return;
    }
    if (m_libraryObject == nullptr) return;
    ULXLanguageDialect language = 0;
    int32_t rate = 0;
    m_libraryObject->getVoiceAttributes(voiceData, &language, &rate);
    attributes->sampleRateCode = mapSampleRate(static_cast<unsigned>(rate));
    attributes->language = language;
}

// Adds a voice that setActiveLanguage can open without a dataset entry. attributes is filled in
// here, and what the caller put there does not count unless no library is loaded. The data pointer
// is stored, not its contents, so the data must live until the voice is unregistered. All
// failures, a duplicate descriptor included, give -22.
int ConcatenationManager::registerVoice(int voice, ULXVoiceAttrib *attributes, void *voiceData) {
    if (attributes == nullptr) return -22;
    getVoiceAttribs(attributes, voiceData);
    char *descriptor =
        constructVoiceDescriptor(voice, attributes->sampleRateCode, attributes->language);
    if (descriptor == nullptr) return -22;
    if (isVoiceInTable(descriptor, nullptr)) {
        free(descriptor);
        return -22;
    }
    VoiceRecord *record = new (std::nothrow) VoiceRecord{descriptor, voiceData};
    VoiceRecord **grown = record != nullptr
                              ? static_cast<VoiceRecord **>(
                                    realloc(m_voices, sizeof(VoiceRecord *) * (m_voiceCount + 1)))
                              : nullptr;
    // The old table stays valid when realloc fails. The descriptor is freed separately, because
    // deleting a record does not free its name.
    if (grown == nullptr) {
        delete record;
        free(descriptor);
        return -22;
    }
    m_voices = grown;
    m_voices[m_voiceCount++] = record;
    return 0;
}

// Finds the voice by the attributes as given, without refilling them, so the caller must pass the
// values registerVoice stored there. The data pointer is handed back through voiceData for the
// caller to dispose of.
int ConcatenationManager::unregisterVoice(int voice, ULXVoiceAttrib *attributes, void **voiceData) {
    if (attributes == nullptr || voiceData == nullptr) return -22;
    char *descriptor =
        constructVoiceDescriptor(voice, attributes->sampleRateCode, attributes->language);
    unsigned index = 0;
    bool found = isVoiceInTable(descriptor, &index);
    free(descriptor);
    if (!found) return -22;
    VoiceRecord *record = m_voices[index];
    free(record->name);
    *voiceData = record->data;
    // Stops the use of a dataset that may have been opened from this voice's data; the next
    // setActiveLanguage call opens one anew even for the same selection.
    if (voice == m_voice) m_activeDataset = nullptr;
    delete record;
    // The slot is emptied, not closed up, so the other voices keep their indices. registerVoice
    // appends and does not fill the gap, which is why loops over the table test for null.
    m_voices[index] = nullptr;
    return 0;
}
