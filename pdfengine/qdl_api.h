/*
 * The binary interface of the PDF library (VarnoQDL) that pdfconvert loads at
 * run time: its three entry points, the init record, the host function tables
 * (HFTs) with every entry the worker calls, the conversion monitor with its
 * error callback, and the names and values both sides must agree on.
 *
 * Both sides include this one header: the worker (pdfworker/) calls through
 * it, the library (pdfengine/) implements it. The layouts are those of the
 * original 32-bit build (4-byte pointers); on 64-bit, pointers are 8 bytes and
 * integers keep their widths. The static_asserts below pin the table slots.
 *
 * Where the library lives: the worker loads
 *     ../Folvane/ParchexDirStructure/Parchex/VarnoQDL.so
 * resolved against its current directory. In the build tree the library is
 * copied to <build>/Folvane/ParchexDirStructure/Parchex/VarnoQDL.so, so a
 * worker started in any folder one level below <build> (the tests and the
 * demo use <build>/pdfworker) finds it.
 *
 * Texts: "narrow" texts are zero-terminated UTF-8; "wide" texts are
 * zero-terminated UTF-16 (QdlUniChar). Lengths are in bytes / code units,
 * never counting the terminator.
 *
 * Threads: every call, including the error callback, happens on the worker's
 * main thread, one request at a time. The library needs no locking for the
 * worker's sake.
 *
 * Ownership, as the worker uses the objects:
 *   - The init record and everything it points to belong to the worker and are
 *     freed as soon as QDLInit returns: the library copies what it keeps.
 *   - Function tables, the support handle and path objects belong to the
 *     library; the worker never releases them. A worker serves thousands of
 *     requests, so the library must not let them pile up (for example: free a
 *     request's path objects when the support handle is asked for again, which
 *     the worker does once at the start of every request).
 *   - A settings dictionary is made by the worker (PXExtra 41) and released by
 *     it (PXExtra 43); the release frees what was stored in it, including a
 *     text object stored with PXExtra 71.
 *   - A document produced by a conversion belongs to the worker, which closes
 *     it with PDModel 71 after appending and saving.
 *   - A text object handed to the error callback belongs to the library and
 *     lives only during the callback.
 */
#ifndef PDFENGINE_QDL_API_H_
#define PDFENGINE_QDL_API_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QDL_EXTERN_C extern "C"
typedef char16_t QdlUniChar;
#else
#include <uchar.h>
#define QDL_EXTERN_C
typedef char16_t QdlUniChar;
#endif

/* The library names its exports explicitly; everything else stays hidden. */
#define QDL_EXPORT QDL_EXTERN_C __attribute__((visibility("default")))

/* ------------------------------------------------------------------------- */
/* Object handles. All are opaque to the worker.                             */

typedef uint16_t QdlAtom;                       /* a name atom (core entry 5) */
typedef uint8_t QdlBool;                        /* a bool passed as one byte */
typedef struct QdlSupportRec* QdlSupport;       /* ParxSupport entry 21 */
typedef struct QdlPathRec* QdlPath;             /* ParxSupport entry 52 */
typedef struct QdlDictRec* QdlDict;             /* PXExtra entry 41 */
typedef struct QdlTextRec* QdlText;             /* PXExtra entry 11 */
typedef struct QdlDocumentRec* QdlDocument;     /* ParxSpider entry 14 */

/* A table slot the worker never calls. It may be null. */
typedef void (*QdlUnusedEntry)(void);

/* ------------------------------------------------------------------------- */
/* Init record                                                               */

/*
 * Handed to QDLInit. 60 bytes in a 32-bit build. The worker builds it from the
 * font settings of the first request (folders are host paths, '/'-separated):
 *   resourceFolders: each customer font folder; then, when the maker font
 *     folder M is set, M/reqrd/cmaps, M/qdl/8.0/fonts and M; then each system
 *     font folder. These are the folders whose fonts the library must make
 *     available to the renderer (customer folders first).
 *   fontCacheFiles[i]: a cache file for resourceFolders[i], named
 *     <appdata>/Varno/Parchex/Pagesmith 9.0/Cache/VarnoFnt%02d.lst; the folder
 *     exists (the worker creates it). systemFontCacheFile and
 *     commonFontCacheFile are VarnoFntSys.lst and VarnoFntComm.lst there.
 *     When the application-data folder is unknown, resourceFolderCount is 0
 *     and all three cache fields are null.
 *   cmapFolder: M/reqrd/cmaps, null when M is not set.
 *   pluginFolders: one entry, ../Folvane/ParchexDirStructure/Pagesmith/pdfplug_ins
 *     (relative to the worker's current directory; it need not exist).
 * The library may write the cache files (their content is its own) and must
 * cope with folders that do not exist.
 */
typedef struct QdlInitRecord {
  uint32_t size;                                /*  0: sizeof(QdlInitRecord) */
  uint32_t flags;                               /*  4: 0 */
  void* module;                                 /*  8: the library's dlopen handle */
  const QdlUniChar* const* resourceFolders;     /* 12 */
  uint32_t resourceFolderCount;                 /* 16 */
  void* reserved20;                             /* 20: null */
  void* reserved24;                             /* 24: null */
  void* reserved28;                             /* 28: null */
  const QdlUniChar* const* fontCacheFiles;      /* 32: resourceFolderCount entries */
  const QdlUniChar* systemFontCacheFile;        /* 36 */
  const QdlUniChar* commonFontCacheFile;        /* 40 */
  const QdlUniChar* cmapFolder;                 /* 44 */
  void* reserved48;                             /* 48: null */
  uint32_t pluginFolderCount;                   /* 52: 1 */
  const QdlUniChar* const* pluginFolders;       /* 56 */
} QdlInitRecord;

/* ------------------------------------------------------------------------- */
/* Conversion monitor and error callback                                     */

/*
 * Called by the library during a conversion (ParxSpider 14) or a save
 * (PDModel 70), zero or more times, before that call returns, to report why
 * it fails. code is a number
 * that says what happened (400 is the worker's own "Invalid output file
 * path"; pick others that a reader can tell apart, e.g. HTTP status codes for
 * HTTP errors); message is a text object whose content (PXExtra 21) says it in
 * words. clientData is the monitor's clientData. The worker keeps the last
 * code and message it was given and reports them for a failed conversion or
 * save.
 * The other arguments are 0.
 */
typedef void (*QdlErrorCallback)(void* reserved0, int32_t code, QdlText message,
                                 void* reserved3, void* reserved4, void* clientData);

/* 32 bytes: size = 32, the rest 0. */
typedef struct ConversionMonitorBlock {
  uint32_t size;
  uint32_t reserved[7];
} ConversionMonitorBlock;

/* 28 bytes in a 32-bit build. Made once by the worker, passed to every conversion. */
typedef struct ConversionMonitor {
  uint32_t size;                                /*  0: sizeof(ConversionMonitor) */
  ConversionMonitorBlock* block;                /*  4 */
  void* reserved8;                              /*  8: null */
  void* reserved12;                             /* 12: null */
  void* reserved16;                             /* 16: null */
  QdlErrorCallback errorCallback;               /* 20 */
  void* clientData;                             /* 24: handed back to the callback */
} ConversionMonitor;

/* ------------------------------------------------------------------------- */
/* Function tables. Entry n of a table is its n-th function pointer.         */

/* Core table, from QDLGetCoreHFT. */
typedef struct QdlCoreHFT {
  QdlUnusedEntry unused0[5];
  /* 5: the atom of a name (a table name, "Cstring"). The same name always
     gives the same atom; never 0 for a name. */
  QdlAtom (*nameToAtom)(const char* name);
  QdlUnusedEntry unused6[4];
  /* 10: the table of that name in exactly that version, or null when the
     library does not offer it. Returns a pointer to one of the table structs
     below (cast by the caller). */
  const void* (*getHFT)(QdlAtom name, uint32_t version);
} QdlCoreHFT;

/* "ParxSupport" */
typedef struct QdlParxSupportHFT {
  QdlUnusedEntry unused0[21];
  /* 21: the support handle for one request; passed to the conversions and the
     save of that request. Called once at the start of every request. The
     library keeps with it the monitor the request's conversions are given,
     through which the save reports (entry 70 of PDModel). */
  QdlSupport (*getSupport)(void);
  QdlUnusedEntry unused22[30];
  /* 52: a path object for pathText. support: null (the default). pathType: the
     atom of "Cstring" (pathText is a narrow text). The text is copied. For a
     conversion source it is an http(s) URL, a file URL or a plain file path;
     for a save it is a file path. */
  QdlPath (*makePath)(QdlSupport support, QdlAtom pathType, const char* pathText,
                      void* reserved);
} QdlParxSupportHFT;

/* "PXExtra": settings dictionaries and text objects. */
typedef struct QdlPXExtraHFT {
  QdlUnusedEntry unused0[11];
  /* 11: a text object holding a copy of the length bytes at text (narrow). */
  QdlText (*makeText)(const char* text, int32_t length);
  QdlUnusedEntry unused12[9];
  /* 21: the content of a text object as a wide text, or null when it has
     none. The string is owned by the text object and lives as long as it. */
  const QdlUniChar* (*textContent)(QdlText text);
  QdlUnusedEntry unused22[19];
  /* 41: a new, empty settings dictionary. */
  QdlDict (*newDict)(void);
  QdlUnusedEntry unused42;
  /* 43: releases a dictionary and everything stored in it. */
  void (*releaseDict)(QdlDict dict);
  QdlUnusedEntry unused44[6];
  /* 50: stores a bool under key (a later put of the same key replaces it). */
  void (*putBool)(QdlDict dict, const char* key, QdlBool value);
  QdlUnusedEntry unused51;
  /* 52: stores a 32-bit integer under key. */
  void (*putInt)(QdlDict dict, const char* key, int32_t value);
  QdlUnusedEntry unused53[18];
  /* 71: stores a text object under key; the dictionary takes it over. */
  void (*putText)(QdlDict dict, const char* key, QdlText text);
  QdlUnusedEntry unused72[19];
  /* 91: called once on a text object from entry 11 just before it is stored
     with entry 71; prepares it to be stored (may do nothing). */
  void (*prepareText)(QdlText text);
} QdlPXExtraHFT;

/* "PDModel": documents. */
typedef struct QdlPDModelHFT {
  QdlUnusedEntry unused0[70];
  /* 70: saves doc to the file of path. flags: QDL_SAVE_FLAGS (a complete
     file, replacing the regular file there, or the one a link there leads
     to; anything else at path is left alone and the save fails). A save
     that fails leaves what was at path as it was and, before returning,
     reports why through the error callback of the monitor last given to a
     conversion with the same support handle. */
  void (*saveDocument)(QdlDocument doc, int32_t flags, QdlPath path, QdlSupport support,
                       void* reserved4, void* reserved5);
  /* 71: closes a document and frees it. */
  void (*closeDocument)(QdlDocument doc);
  QdlUnusedEntry unused72[16];
  /* 88: inserts pages of source into target. The worker calls it only as
     insertPages(target, QDL_AFTER_LAST_PAGE, source, 0, QDL_ALL_PAGES, 0...):
     every page of source appended after the last page of target. source is
     left unchanged and is closed by the worker afterwards. */
  void (*insertPages)(QdlDocument target, int32_t afterPage, QdlDocument source,
                      int32_t firstPage, int32_t pageCount, void* reserved5, void* reserved6,
                      void* reserved7, void* reserved8, int32_t flags);
} QdlPDModelHFT;

/* "ParxSpider": HTML conversion. */
typedef struct QdlParxSpiderHFT {
  QdlUnusedEntry unused0[14];
  /* 14: converts the page named by source to a new PDF document, laid out as
     the settings dictionary says (QDL_KEY_* below). Returns 1 and stores the
     document in *document on success; on failure returns anything else, leaves
     *document alone, and reports why through monitor->errorCallback (with
     monitor->clientData) before returning. Must return within a bounded time,
     even for a page that never finishes loading. */
  int16_t (*convertToPDF)(QdlDict settings, void* reserved1, QdlPath source,
                          QdlSupport support, QdlDocument* document,
                          const ConversionMonitor* monitor, void* reserved6);
} QdlParxSpiderHFT;

/* "InetAxes" */
typedef struct QdlInetAxesHFT {
  QdlUnusedEntry unused0[2];
  /* 2: called once right after the tables are obtained, before any
     conversion; sets up what network access the conversions need. */
  void (*startNetworking)(void);
} QdlInetAxesHFT;

/* "CoreTool" and "HTML2PDF" must be offered (non-null) but the worker calls
   none of their entries. */
typedef struct QdlCoreToolHFT QdlCoreToolHFT;
typedef struct QdlHTML2PDFHFT QdlHTML2PDFHFT;

/* ------------------------------------------------------------------------- */
/* Names and values                                                          */

/* Table names and the versions the worker asks for, from the first it tries
   down to the last (decreasing by 1). The library offers each table at the
   first version (at least). */
#define QDL_HFT_PARX_SUPPORT "ParxSupport"
#define QDL_HFT_PARX_SUPPORT_FIRST 0x90000u
#define QDL_HFT_PARX_SUPPORT_LAST 0x80000u
#define QDL_HFT_PD_MODEL "PDModel"
#define QDL_HFT_PD_MODEL_FIRST 0x90000u
#define QDL_HFT_PD_MODEL_LAST 0x60000u
#define QDL_HFT_CORE_TOOL "CoreTool"
#define QDL_HFT_CORE_TOOL_FIRST 0x90001u
#define QDL_HFT_CORE_TOOL_LAST 0x70001u
#define QDL_HFT_PX_EXTRA "PXExtra"
#define QDL_HFT_PX_EXTRA_FIRST 0x90000u
#define QDL_HFT_PX_EXTRA_LAST 0x60000u
#define QDL_HFT_HTML2PDF "HTML2PDF"
#define QDL_HFT_HTML2PDF_VERSION 0u
#define QDL_HFT_INET_AXES "InetAxes"
#define QDL_HFT_INET_AXES_VERSION 0u
#define QDL_HFT_PARX_SPIDER "ParxSpider"
#define QDL_HFT_PARX_SPIDER_VERSION 0x10000u

/* The path type of a narrow text path (ParxSupport 52). */
#define QDL_PATH_TYPE_CSTRING "Cstring"

/* Values of the calls above. */
#define QDL_SAVE_FLAGS 5
#define QDL_AFTER_LAST_PAGE (-2)
#define QDL_ALL_PAGES (-3)

/* Keys of the settings dictionary, in the order the worker stores them.
   Lengths are in points (1/72 inch); page width and height are those of a
   portrait page (612 x 792 is US Letter); IsLandscape turns it. */
#define QDL_KEY_GET_ENTIRE_SITE "GetEntireSite" /* bool, false: this page only */
#define QDL_KEY_IS_SAME_SERVER "IsSameServer"   /* bool, true */
#define QDL_KEY_IS_SAME_PATH "IsSamePath"       /* bool, true */
#define QDL_KEY_IS_URL "IsURL"                  /* bool, true */
#define QDL_KEY_BOOKMARKS "Bookmarks"           /* bool, always false */
#define QDL_KEY_LEFT_MARGIN "LeftMargin"        /* int, points */
#define QDL_KEY_RIGHT_MARGIN "RightMargin"      /* int, points */
#define QDL_KEY_TOP_MARGIN "TopMargin"          /* int, points */
#define QDL_KEY_BOTTOM_MARGIN "BottomMargin"    /* int, points */
#define QDL_KEY_PAGE_WIDTH "PageWidth"          /* int, points */
#define QDL_KEY_PAGE_HEIGHT "PageHeight"        /* int, points */
#define QDL_KEY_STRUCTURE "Structure"           /* bool, true */
#define QDL_KEY_HEADER_FOOTER "HeaderFooter"    /* bool: print header and footer */
#define QDL_KEY_IS_LANDSCAPE "IsLandscape"      /* bool */
#define QDL_KEY_SCALE_TO_FIT "ScaleToFit"       /* bool, true */
#define QDL_KEY_AUTO_LANDSCAPE "AutoLandscape"  /* bool, false */
#define QDL_KEY_BASE_URL "BaseURL"              /* text: base for relative references */

/* ------------------------------------------------------------------------- */
/* Entry points, looked up by name with dlsym.                               */

/* Returns 0 on success, anything else on failure (after which the worker
   calls QDLTerm, if exported, and unloads the library). */
typedef int32_t (*QDLInitProc)(const QdlInitRecord* record);
/* Undoes a failed QDLInit. The worker never calls it after a success: the
   library must leave nothing behind (no child process) when the worker ends
   without it. */
typedef void (*QDLTermProc)(void);
/* The core table; valid after a successful QDLInit. */
typedef const QdlCoreHFT* (*QDLGetCoreHFTProc)(void);

/* Optional, called before QDLInit when exported: starts ahead of the first
   request what the library would start at it (its browser), so that the
   first conversion does not wait for it. The record is the one QDLInit would
   get from a request without font settings. QDLInit keeps what was started
   when its own record asks for the same set-up, and starts afresh otherwise.
   Returns 0 when it started something; the worker goes on either way. */
typedef int32_t (*QDLPrestartProc)(const QdlInitRecord* record);

#define QDL_INIT_NAME "QDLInit"
#define QDL_TERM_NAME "QDLTerm"
#define QDL_GET_CORE_HFT_NAME "QDLGetCoreHFT"
#define QDL_PRESTART_NAME "QDLPrestart"

QDL_EXPORT int32_t QDLInit(const QdlInitRecord* record);
QDL_EXPORT void QDLTerm(void);
QDL_EXPORT const QdlCoreHFT* QDLGetCoreHFT(void);
QDL_EXPORT int32_t QDLPrestart(const QdlInitRecord* record);

/* ------------------------------------------------------------------------- */
/* Layout checks                                                             */

#ifdef __cplusplus
#define QDL_SLOT(table, entry, n) \
  static_assert(offsetof(table, entry) == (n) * sizeof(void*), #table " entry " #n)
QDL_SLOT(QdlCoreHFT, nameToAtom, 5);
QDL_SLOT(QdlCoreHFT, getHFT, 10);
QDL_SLOT(QdlParxSupportHFT, getSupport, 21);
QDL_SLOT(QdlParxSupportHFT, makePath, 52);
QDL_SLOT(QdlPXExtraHFT, makeText, 11);
QDL_SLOT(QdlPXExtraHFT, textContent, 21);
QDL_SLOT(QdlPXExtraHFT, newDict, 41);
QDL_SLOT(QdlPXExtraHFT, releaseDict, 43);
QDL_SLOT(QdlPXExtraHFT, putBool, 50);
QDL_SLOT(QdlPXExtraHFT, putInt, 52);
QDL_SLOT(QdlPXExtraHFT, putText, 71);
QDL_SLOT(QdlPXExtraHFT, prepareText, 91);
QDL_SLOT(QdlPDModelHFT, saveDocument, 70);
QDL_SLOT(QdlPDModelHFT, closeDocument, 71);
QDL_SLOT(QdlPDModelHFT, insertPages, 88);
QDL_SLOT(QdlParxSpiderHFT, convertToPDF, 14);
QDL_SLOT(QdlInetAxesHFT, startNetworking, 2);
#undef QDL_SLOT

static_assert(sizeof(ConversionMonitorBlock) == 32, "monitor block is 32 bytes");
static_assert(sizeof(void*) != 4 || sizeof(QdlInitRecord) == 60, "init record is 60 bytes");
static_assert(sizeof(void*) != 4 || sizeof(ConversionMonitor) == 28, "monitor is 28 bytes");
static_assert(sizeof(void*) != 4 || offsetof(QdlInitRecord, pluginFolders) == 56,
              "init record layout");
static_assert(offsetof(ConversionMonitor, clientData) == offsetof(ConversionMonitor, errorCallback) +
                                                             sizeof(void*),
              "monitor layout");
#endif

#endif /* PDFENGINE_QDL_API_H_ */
