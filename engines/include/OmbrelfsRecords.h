/* The records that Korvessa and the ombrelfs engine library exchange, byte for byte.
 *
 * Plain C, so that the library and the program agree on one layout whatever language or compiler
 * builds either side. Texts and lists are 24-byte objects of our own with the layouts of a
 * standard-library string and vector on x86-64; their heap blocks always come from malloc and go
 * back through free, on both sides, so either side may replace or release what the other made.
 *
 * The library is re-entrant: it keeps no global mutable state, so several threads may call its
 * entries at once as long as each call works on its own records.
 */
#ifndef OMBRELFS_RECORDS_H
#define OMBRELFS_RECORDS_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
#define OMBREL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define OMBREL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

OMBREL_STATIC_ASSERT(sizeof(void*) == 8, "the records carry 64-bit pointers");
OMBREL_STATIC_ASSERT(sizeof(double) == 8 && sizeof(int32_t) == 4 && sizeof(int16_t) == 2, "fixed widths");

/* A text of 24 bytes. Short form (at most 22 characters): byte 0 holds twice the length (bit 0
 * clear), the characters follow from byte 1 and end with a NUL. Long form: the size of the heap
 * block with bit 0 set, the length, and the block's address; the block holds the characters and a
 * NUL. */
#define OMBREL_TEXT_SHORT_MAX 22

typedef struct OmbrelText {
    union {
        struct {
            unsigned char size2;
            char data[23];
        } s;
        struct {
            uint64_t cap1;
            uint64_t size;
            char* data;
        } l;
    } u;
} OmbrelText;

/* A list of 24 bytes: first element, end of the elements, end of the storage; all null when empty. */
typedef struct OmbrelList {
    void* first;
    void* last;
    void* end;
} OmbrelList;

/* One (x, y) pair of a mask or an antenna pattern: frequency MHz and attenuation dB, or angle
 * degrees and attenuation dB. */
typedef struct OmbrelPoint {
    double x;
    double y;
} OmbrelPoint;

typedef struct ProfilePoint {
    double distance; /* km from the first point */
    double height;   /* m */
    int32_t morpho;  /* 0 inland, 1 sea, 4 coastal */
    int32_t pad_;
} ProfilePoint;

/* The propagation values of one path: the quantities of ITU-R P.452 (clear air). */
typedef struct PathValues {
    double Lbd;       /* diffraction, p % (dB) */
    double Ldp;       /* diffraction loss, p % (dB) */
    double Lbd50;     /* diffraction, 50 % (dB) */
    double Lb;        /* final basic transmission loss (dB) */
    double Lba;       /* ducting / layer reflection (dB) */
    double Lbfsg;     /* free space with gaseous attenuation (dB) */
    double Lb0p;      /* line of sight with enhancements, p % (dB) */
    double Lb0beta;   /* the same at beta0 % (dB) */
    double Lbs;       /* troposcatter (dB) */
    double theta;     /* path angular distance (mrad) */
    double theta_t;   /* horizon elevation at the transmitter (mrad) */
    double theta_r;   /* horizon elevation at the receiver (mrad) */
    int32_t pathType; /* 1 line of sight, otherwise trans-horizon */
    int32_t pad0_;
    double d_lt; /* km */
    double d_lr; /* km */
    double d_tm; /* longest land section (km) */
    double d_lm; /* longest inland section (km) */
    double d_ct; /* transmitter to the coast (km) */
    double d_cr; /* receiver to the coast (km) */
    double h_te; /* effective heights for ducting, m */
    double h_re;
    double h_m;   /* terrain roughness, m */
    double hst_d; /* smooth-earth heights for diffraction, m a.s.l. */
    double hsr_d;
    double omega; /* fraction of the path over sea */
    double Ag;    /* gaseous attenuation (dB) */
    double DN;    /* radio-refractivity lapse rate */
    double N0;    /* sea-level surface refractivity */
    double ae;    /* median effective earth radius, km */
    double dtot;  /* path length, km */
    double hts;   /* antenna heights a.s.l., m */
    double hrs;
    double beta0; /* % */
    double Ldsph; /* spherical-earth diffraction, 50 % (dB) */
    double Ld50;  /* diffraction loss, 50 % (dB) */
    double p;     /* time percentage used, % */
    double f;     /* frequency used, GHz */
    double Gt;    /* gains towards the other end used for troposcatter, dBi */
    double Gr;
    double reserved_[2];
} PathValues;

typedef struct EngineStationRec {
    uint8_t isTx;
    uint8_t isPassive;
    uint8_t pad0_[6];
    double frequency; /* GHz */
    OmbrelText name_of_station;
    OmbrelText country;
    double latitude;  /* degrees, south negative */
    double longitude; /* degrees, west negative */
    int16_t h_asl;    /* m */
    uint8_t pad1_[6];
    OmbrelText eqp_manuf_name;
    OmbrelText eqp_type;
    OmbrelText capacity;
    OmbrelText eqclass;
    double channel_spacing;  /* MHz */
    double power;            /* dBW */
    double atpc;             /* dB */
    double azimuth;          /* degrees */
    double elevation;        /* degrees */
    OmbrelText polarization; /* "H" or "V" */
    double noise;            /* dBW */
    double losses;           /* dB */
    int16_t h_ant;           /* m above ground */
    uint8_t pad2_[6];
    OmbrelText ant_manuf_name;
    OmbrelText ant_type;
    double gain; /* dBi */
    OmbrelText cp_pattern;
    OmbrelText xp_pattern;
    int32_t tError;
    int32_t pad3_;
    OmbrelList mask;   /* OmbrelPoint: frequency offset MHz, attenuation dB */
    OmbrelList cpData; /* OmbrelPoint: angle degrees, attenuation dB */
    OmbrelList xpData;
} EngineStationRec;

typedef struct EngineResultRec {
    OmbrelText comment;
    int32_t error;
    int32_t pad0_;
    OmbrelText errorText;
    PathValues pathTxRx;
    PathValues pathTxPRx;
    PathValues pathPTxRx;
    double distTxRx;
    double distTxPRx;
    double distPTxRx;
    double hDirTxRx;
    double hDirRxTx;
    double hDirTxPRx;
    double hDirPRxTx;
    double hDirPTxRx;
    double hDirRxPTx;
    double vDirTxRx;
    double vDirRxTx;
    double vDirTxPRx;
    double vDirPRxTx;
    double vDirPTxRx;
    double vDirRxPTx;
    double hDiffTxRx;
    double hDiffPTxRx;
    double hDiffTxPRx;
    double vDiffTxRx;
    double vDiffPTxRx;
    double vDiffTxPRx;
    double hDiffRxTx;
    double hDiffRxPTx;
    double hDiffPRxTx;
    double vDiffRxTx;
    double vDiffRxPTx;
    double vDiffPRxTx;
    double freqDiff; /* MHz */
    double NFD;
    double MD;
    double O_Area;
    double O_AreaCoChannel;
    double Tx_Area;
    int16_t dbHeightTx;
    int16_t dbHeightRx;
    int16_t dbHeightPRx;
    int16_t dbHeightPTx;
    double aAntTxRx;
    double aAntTxPRx;
    double aAntPTxRx;
    double a_tot;
    double I;               /* dBW; -2222 when not calculated */
    double TD;              /* dB */
    OmbrelList profileTxRx; /* ProfilePoint */
    OmbrelList profileTxPRx;
    OmbrelList profilePTxRx;
} EngineResultRec;

/* The calculation parameters as the program keeps them. */
typedef struct CalcParamsRec {
    int32_t plz; /* 1 horizontal, 2 vertical */
    int32_t pad0_;
    double time_percentage;
    double press; /* hPa */
    double temp;  /* degrees Celsius */
    double dN;
    double n0;
    double minTD;
    uint8_t isShowUnCalc;
    uint8_t isInputDN;
    uint8_t pad1_[6];
} CalcParamsRec;

#define OMBREL_NOT_CALCULATED (-2222.0)

/* The entries; their return values carry nothing. */
typedef int (*OmbrelfsFn)(void);
typedef int (*OmbrelfsAFn)(EngineResultRec*, const EngineStationRec* tx, const EngineStationRec* rx,
                           const CalcParamsRec*);
typedef int (*OmbrelfsPFn)(EngineResultRec*, const EngineStationRec* tx, const EngineStationRec* prx,
                           const EngineStationRec* ptx, const EngineStationRec* rx, const CalcParamsRec*);
typedef int (*OmbrelfsAnnex11Fn)(double lon, double lat, double freqGHz, int32_t h_asl,
                                 const char* borderFolder, char* text200, int32_t* textFlag, int32_t* error);

/* ---- texts ---- */

static inline int ombrel_text_is_long(const OmbrelText* t) {
    return (t->u.s.size2 & 1u) != 0;
}

static inline size_t ombrel_text_size(const OmbrelText* t) {
    return ombrel_text_is_long(t) ? (size_t)t->u.l.size : (size_t)(t->u.s.size2 >> 1);
}

static inline const char* ombrel_text_data(const OmbrelText* t) {
    return ombrel_text_is_long(t) ? t->u.l.data : t->u.s.data;
}

static inline void ombrel_text_init(OmbrelText* t) {
    memset(t, 0, sizeof *t);
}

static inline void ombrel_text_free(OmbrelText* t) {
    if (ombrel_text_is_long(t))
        free(t->u.l.data);
    memset(t, 0, sizeof *t);
}

/* Replaces the text; returns 0 when memory ran out (the text is then empty). */
static inline int ombrel_text_set(OmbrelText* t, const char* s, size_t n) {
    ombrel_text_free(t);
    if (n <= OMBREL_TEXT_SHORT_MAX) {
        t->u.s.size2 = (unsigned char)(n << 1);
        if (n)
            memcpy(t->u.s.data, s, n);
        t->u.s.data[n] = '\0';
        return 1;
    }
    /* An even block size keeps bit 0 free for the long-form mark. */
    size_t block = (n + 1 + 15) & ~(size_t)15;
    char* p = (char*)malloc(block);
    if (!p)
        return 0;
    memcpy(p, s, n);
    p[n] = '\0';
    t->u.l.cap1 = (uint64_t)block | 1u;
    t->u.l.size = (uint64_t)n;
    t->u.l.data = p;
    return 1;
}

/* True when the text keeps its form: a short text of at most 22 characters ending in NUL, or a long
 * one whose block holds its length and a NUL. */
static inline int ombrel_text_valid(const OmbrelText* t) {
    if (!ombrel_text_is_long(t)) {
        size_t n = t->u.s.size2 >> 1;
        return n <= OMBREL_TEXT_SHORT_MAX && t->u.s.data[n] == '\0';
    }
    size_t block = (size_t)(t->u.l.cap1 & ~(uint64_t)1);
    return t->u.l.data != NULL && t->u.l.size < block && t->u.l.data[t->u.l.size] == '\0';
}

/* ---- lists ---- */

static inline size_t ombrel_list_count(const OmbrelList* l, size_t elem) {
    return l->first ? (size_t)((const char*)l->last - (const char*)l->first) / elem : 0;
}

static inline void ombrel_list_free(OmbrelList* l) {
    free(l->first);
    l->first = l->last = l->end = NULL;
}

/* Replaces the list by a copy of n elements of elem bytes; returns 0 when memory ran out. */
static inline int ombrel_list_set(OmbrelList* l, const void* items, size_t n, size_t elem) {
    ombrel_list_free(l);
    if (n == 0)
        return 1;
    char* p = (char*)malloc(n * elem);
    if (!p)
        return 0;
    memcpy(p, items, n * elem);
    l->first = p;
    l->last = l->end = p + n * elem;
    return 1;
}

/* True when the three pointers make a list of whole elements: all null, or first <= last <= end. */
static inline int ombrel_list_valid(const OmbrelList* l, size_t elem) {
    if (!l->first)
        return l->last == NULL && l->end == NULL;
    const char* f = (const char*)l->first;
    const char* e = (const char*)l->last;
    const char* c = (const char*)l->end;
    return f <= e && e <= c && (size_t)(e - f) % elem == 0 && (size_t)(c - f) % elem == 0;
}

/* ---- layout ---- */

OMBREL_STATIC_ASSERT(sizeof(OmbrelText) == 24, "text");
OMBREL_STATIC_ASSERT(offsetof(OmbrelText, u.s.data) == 1, "text short data");
OMBREL_STATIC_ASSERT(offsetof(OmbrelText, u.l.size) == 8, "text long size");
OMBREL_STATIC_ASSERT(offsetof(OmbrelText, u.l.data) == 16, "text long data");
OMBREL_STATIC_ASSERT(sizeof(OmbrelList) == 24, "list");
OMBREL_STATIC_ASSERT(sizeof(OmbrelPoint) == 16, "point");
OMBREL_STATIC_ASSERT(sizeof(ProfilePoint) == 24, "profile point");
OMBREL_STATIC_ASSERT(offsetof(ProfilePoint, height) == 8, "");
OMBREL_STATIC_ASSERT(offsetof(ProfilePoint, morpho) == 16, "");

OMBREL_STATIC_ASSERT(sizeof(PathValues) == 328, "PathValues");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lbd) == 0, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Ldp) == 8, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lbd50) == 16, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lb) == 24, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lba) == 32, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lbfsg) == 40, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lb0p) == 48, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lb0beta) == 56, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Lbs) == 64, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, theta) == 72, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, theta_t) == 80, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, theta_r) == 88, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, pathType) == 96, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, d_lt) == 104, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, d_lr) == 112, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, d_tm) == 120, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, d_lm) == 128, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, d_ct) == 136, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, d_cr) == 144, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, h_te) == 152, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, h_re) == 160, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, h_m) == 168, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, omega) == 192, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, Ag) == 200, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, DN) == 208, "");
OMBREL_STATIC_ASSERT(offsetof(PathValues, N0) == 216, "");

OMBREL_STATIC_ASSERT(sizeof(EngineStationRec) == 456, "EngineStation");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, isTx) == 0, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, isPassive) == 1, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, frequency) == 8, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, name_of_station) == 16, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, country) == 40, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, latitude) == 64, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, longitude) == 72, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, h_asl) == 80, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, eqp_manuf_name) == 88, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, eqp_type) == 112, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, capacity) == 136, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, eqclass) == 160, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, channel_spacing) == 184, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, power) == 192, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, atpc) == 200, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, azimuth) == 208, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, elevation) == 216, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, polarization) == 224, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, noise) == 248, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, losses) == 256, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, h_ant) == 264, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, ant_manuf_name) == 272, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, ant_type) == 296, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, gain) == 320, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, cp_pattern) == 328, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, xp_pattern) == 352, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, tError) == 376, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, mask) == 384, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, cpData) == 408, "");
OMBREL_STATIC_ASSERT(offsetof(EngineStationRec, xpData) == 432, "");

OMBREL_STATIC_ASSERT(sizeof(EngineResultRec) == 1432, "EngineResult");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, comment) == 0, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, error) == 24, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, errorText) == 32, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, pathTxRx) == 56, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, pathTxPRx) == 384, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, pathPTxRx) == 712, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, distTxRx) == 1040, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, distTxPRx) == 1048, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, distPTxRx) == 1056, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDirTxRx) == 1064, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDirRxTx) == 1072, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDirTxPRx) == 1080, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDirPRxTx) == 1088, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDirPTxRx) == 1096, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDirRxPTx) == 1104, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDirTxRx) == 1112, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDirRxTx) == 1120, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDirTxPRx) == 1128, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDirPRxTx) == 1136, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDirPTxRx) == 1144, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDirRxPTx) == 1152, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDiffTxRx) == 1160, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDiffPTxRx) == 1168, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDiffTxPRx) == 1176, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDiffTxRx) == 1184, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDiffPTxRx) == 1192, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDiffTxPRx) == 1200, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDiffRxTx) == 1208, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDiffRxPTx) == 1216, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, hDiffPRxTx) == 1224, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDiffRxTx) == 1232, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDiffRxPTx) == 1240, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, vDiffPRxTx) == 1248, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, freqDiff) == 1256, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, NFD) == 1264, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, MD) == 1272, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, O_Area) == 1280, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, O_AreaCoChannel) == 1288, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, Tx_Area) == 1296, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, dbHeightTx) == 1304, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, dbHeightRx) == 1306, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, dbHeightPRx) == 1308, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, dbHeightPTx) == 1310, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, aAntTxRx) == 1312, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, aAntTxPRx) == 1320, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, aAntPTxRx) == 1328, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, a_tot) == 1336, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, I) == 1344, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, TD) == 1352, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, profileTxRx) == 1360, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, profileTxPRx) == 1384, "");
OMBREL_STATIC_ASSERT(offsetof(EngineResultRec, profilePTxRx) == 1408, "");

OMBREL_STATIC_ASSERT(sizeof(CalcParamsRec) == 64, "CalcParams");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, time_percentage) == 8, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, press) == 16, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, temp) == 24, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, dN) == 32, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, n0) == 40, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, minTD) == 48, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, isShowUnCalc) == 56, "");
OMBREL_STATIC_ASSERT(offsetof(CalcParamsRec, isInputDN) == 57, "");

#ifdef __cplusplus
}
#endif

#endif
