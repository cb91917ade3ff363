/* The two records Velantra hands to its engine library, byte for byte: MsEngineInput (1304 bytes)
 * and MsEngineOutput (696 bytes). Little-endian, doubles IEEE-754, integers 32-bit, texts 8-bit and
 * NUL-terminated. Plain C so that the engine and the program share one declaration. */
#ifndef MS_ENGINE_RECORDS_H
#define MS_ENGINE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MsEngineInput {
    double txLon;              /*    0 degrees, west negative */
    double rxLon;              /*    8 */
    double txLat;              /*   16 degrees, south negative */
    double rxLat;              /*   24 */
    double txPowerDbw;         /*   32 maximal radiated power */
    double txAntennaHeight;    /*   40 m above ground */
    double rxAntennaHeight;    /*   48 */
    double txRadiusKm;         /*   56 radius of the operating area */
    double rxRadiusKm;         /*   64 */
    double txFreqMHz;          /*   72 */
    double rxFreqMHz;          /*   80 */
    double txAzimuth;          /*   88 degrees */
    double rxAzimuth;          /*   96 */
    double txElevation;        /*  104 degrees */
    double rxElevation;        /*  112 */
    double unused120;          /*  120 not set by the program */
    double rxGainDb;           /*  128 */
    double depolLossDb;        /*  136 */
    double constant01;         /*  144 the constant 0.1 */
    double permissibleFs;      /*  152 dB(uV/m) */
    double reserved160;        /*  160 */
    double reserved168;        /*  168 */
    int32_t txIsotropic;       /*  176 1: Tx reference antenna "I" */
    int32_t rxIsotropic;       /*  180 */
    int32_t channelOccupation; /* 184 */
    int32_t mode;              /*  188 calculation mode */
    int32_t lineDistanceKm;    /*  192 line distance or cross border range */
    int32_t maxDistanceKm;     /*  196 200..999 */
    int32_t annex1;            /*  200 in: asks for Annex 1; out: Annex 1 was used */
    int32_t rxSiteHeight;      /*  204 m above sea level */
    int32_t txSiteHeight;      /*  208 */
    char txAntennaH[8];        /*  212 */
    char txAntennaV[8];        /*  220 */
    char rxAntennaH[8];        /*  228 */
    char rxAntennaV[8];        /*  236 */
    char txEmission[10];       /*  244 */
    char rxEmission[10];       /*  254 */
    char w;                    /*  264 the character 'W' */
    char borderFolder[256];    /*  265 */
    char topoFolder[256];      /*  521 */
    char morphoFolder[256];    /*  777 */
    char debugPath[256];       /* 1033 */
    char txCountry[4];         /* 1289 */
    char rxCountry[4];         /* 1293 */
    char padding[7];           /* 1297 */
} MsEngineInput;

typedef struct MsEngineOutput {
    double distanceKm;       /*   0 Tx to Rx, or to the decisive point of a line */
    double azimuth;          /*   8 Tx toward Rx */
    double rxAzimuth;        /*  16 Rx (or line point) toward Tx */
    double fieldStrength1kW; /*  24 engine: dB(uV/m) for 1 kW e.r.p. */
    double basicLossDb;      /*  32 engine */
    double h1;               /*  40 engine: effective transmitting height */
    double seaKm;            /*  48 engine: path over sea */
    double timePercent;      /*  56 engine */
    double h2;               /*  64 engine: receiving height used */
    double engineValues[6];  /*  72 engine */
    double maxFieldStrength; /* 120 dB(uV/m) at the receiver or the decisive point */
    double permissibleFs;    /* 128 */
    double reserved136[4];   /* 136 engine */
    double margin;           /* 168 permissible minus field strength */
    double lineLon1;         /* 176 result line, first end */
    double lineLat1;         /* 184 */
    double lineLon2;         /* 192 second end */
    double lineLat2;         /* 200 */
    double reserved208[28];  /* 208 engine */
    int32_t error;           /* 432 0: no error */
    int32_t traceError;      /* 436 engine: the system's error number when the debug file could not
                                    be written, 0 when it was or none was asked for */
    double reserved440[32];  /* 440 engine */
} MsEngineOutput;

#define MS_ASSERT_OFFSET(T, m, o) _Static_assert(offsetof(T, m) == (o), #T "." #m " at " #o)
#ifdef __cplusplus
#undef MS_ASSERT_OFFSET
#define MS_ASSERT_OFFSET(T, m, o) static_assert(offsetof(T, m) == (o), #T "." #m " at " #o)
#define MS_ASSERT_SIZE(T, s) static_assert(sizeof(T) == (s), #T " size")
#else
#define MS_ASSERT_SIZE(T, s) _Static_assert(sizeof(T) == (s), #T " size")
#endif

MS_ASSERT_SIZE(MsEngineInput, 1304);
MS_ASSERT_OFFSET(MsEngineInput, txLon, 0);
MS_ASSERT_OFFSET(MsEngineInput, rxLon, 8);
MS_ASSERT_OFFSET(MsEngineInput, txLat, 16);
MS_ASSERT_OFFSET(MsEngineInput, rxLat, 24);
MS_ASSERT_OFFSET(MsEngineInput, txPowerDbw, 32);
MS_ASSERT_OFFSET(MsEngineInput, txAntennaHeight, 40);
MS_ASSERT_OFFSET(MsEngineInput, rxAntennaHeight, 48);
MS_ASSERT_OFFSET(MsEngineInput, txRadiusKm, 56);
MS_ASSERT_OFFSET(MsEngineInput, rxRadiusKm, 64);
MS_ASSERT_OFFSET(MsEngineInput, txFreqMHz, 72);
MS_ASSERT_OFFSET(MsEngineInput, rxFreqMHz, 80);
MS_ASSERT_OFFSET(MsEngineInput, txAzimuth, 88);
MS_ASSERT_OFFSET(MsEngineInput, rxAzimuth, 96);
MS_ASSERT_OFFSET(MsEngineInput, txElevation, 104);
MS_ASSERT_OFFSET(MsEngineInput, rxElevation, 112);
MS_ASSERT_OFFSET(MsEngineInput, unused120, 120);
MS_ASSERT_OFFSET(MsEngineInput, rxGainDb, 128);
MS_ASSERT_OFFSET(MsEngineInput, depolLossDb, 136);
MS_ASSERT_OFFSET(MsEngineInput, constant01, 144);
MS_ASSERT_OFFSET(MsEngineInput, permissibleFs, 152);
MS_ASSERT_OFFSET(MsEngineInput, reserved160, 160);
MS_ASSERT_OFFSET(MsEngineInput, reserved168, 168);
MS_ASSERT_OFFSET(MsEngineInput, txIsotropic, 176);
MS_ASSERT_OFFSET(MsEngineInput, rxIsotropic, 180);
MS_ASSERT_OFFSET(MsEngineInput, channelOccupation, 184);
MS_ASSERT_OFFSET(MsEngineInput, mode, 188);
MS_ASSERT_OFFSET(MsEngineInput, lineDistanceKm, 192);
MS_ASSERT_OFFSET(MsEngineInput, maxDistanceKm, 196);
MS_ASSERT_OFFSET(MsEngineInput, annex1, 200);
MS_ASSERT_OFFSET(MsEngineInput, rxSiteHeight, 204);
MS_ASSERT_OFFSET(MsEngineInput, txSiteHeight, 208);
MS_ASSERT_OFFSET(MsEngineInput, txAntennaH, 212);
MS_ASSERT_OFFSET(MsEngineInput, txAntennaV, 220);
MS_ASSERT_OFFSET(MsEngineInput, rxAntennaH, 228);
MS_ASSERT_OFFSET(MsEngineInput, rxAntennaV, 236);
MS_ASSERT_OFFSET(MsEngineInput, txEmission, 244);
MS_ASSERT_OFFSET(MsEngineInput, rxEmission, 254);
MS_ASSERT_OFFSET(MsEngineInput, w, 264);
MS_ASSERT_OFFSET(MsEngineInput, borderFolder, 265);
MS_ASSERT_OFFSET(MsEngineInput, topoFolder, 521);
MS_ASSERT_OFFSET(MsEngineInput, morphoFolder, 777);
MS_ASSERT_OFFSET(MsEngineInput, debugPath, 1033);
MS_ASSERT_OFFSET(MsEngineInput, txCountry, 1289);
MS_ASSERT_OFFSET(MsEngineInput, rxCountry, 1293);
MS_ASSERT_OFFSET(MsEngineInput, padding, 1297);

MS_ASSERT_SIZE(MsEngineOutput, 696);
MS_ASSERT_OFFSET(MsEngineOutput, distanceKm, 0);
MS_ASSERT_OFFSET(MsEngineOutput, azimuth, 8);
MS_ASSERT_OFFSET(MsEngineOutput, rxAzimuth, 16);
MS_ASSERT_OFFSET(MsEngineOutput, fieldStrength1kW, 24);
MS_ASSERT_OFFSET(MsEngineOutput, basicLossDb, 32);
MS_ASSERT_OFFSET(MsEngineOutput, h1, 40);
MS_ASSERT_OFFSET(MsEngineOutput, seaKm, 48);
MS_ASSERT_OFFSET(MsEngineOutput, timePercent, 56);
MS_ASSERT_OFFSET(MsEngineOutput, h2, 64);
MS_ASSERT_OFFSET(MsEngineOutput, engineValues, 72);
MS_ASSERT_OFFSET(MsEngineOutput, maxFieldStrength, 120);
MS_ASSERT_OFFSET(MsEngineOutput, permissibleFs, 128);
MS_ASSERT_OFFSET(MsEngineOutput, reserved136, 136);
MS_ASSERT_OFFSET(MsEngineOutput, margin, 168);
MS_ASSERT_OFFSET(MsEngineOutput, lineLon1, 176);
MS_ASSERT_OFFSET(MsEngineOutput, lineLat1, 184);
MS_ASSERT_OFFSET(MsEngineOutput, lineLon2, 192);
MS_ASSERT_OFFSET(MsEngineOutput, lineLat2, 200);
MS_ASSERT_OFFSET(MsEngineOutput, reserved208, 208);
MS_ASSERT_OFFSET(MsEngineOutput, error, 432);
MS_ASSERT_OFFSET(MsEngineOutput, traceError, 436);
MS_ASSERT_OFFSET(MsEngineOutput, reserved440, 440);

/* The three entries the library exports. */
typedef void (*MsEngineEntry)(MsEngineInput* in, MsEngineOutput* out);

#ifdef __cplusplus
}
#endif

#endif
