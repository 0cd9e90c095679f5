/*
 * Holds the two parameter name tables and translates between numbers and names in both directions.
 * The ECMWF table is put together at compile time from the lower part of the common table and a
 * list of its own names, so a change to a common name below 127 reaches both tables. k5toa_def
 * indexes a table directly, while atok5_def searches the same table from the start. The header has
 * to be included before the definitions: its extern declarations give these constexpr arrays
 * external linkage, which they would otherwise lack.
 */
#include "inventory/parameter_names.h"

#include <cstring>

namespace dovix {

// clang-format off
constexpr std::array<const char*, 256> cname5 = {
    /*   0 */ "var0",    "PRES",    "PRMSL",   "PTEND",   "var4",    "var5",    "GP",      "HGT",
    /*   8 */ "DIST",    "HSTDV",   "HVAR",    "TMP",     "VTMP",    "POT",     "EPOT",    "TMAX",
    /*  16 */ "TMIN",    "DPT",     "DEPR",    "LAPR",    "VISIB",   "RDSP1",   "RDSP2",   "RDSP3",
    /*  24 */ "var24",   "TMPA",    "PRESA",   "GPA",     "WVSP1",   "WVSP2",   "WVSP3",   "WDIR",
    /*  32 */ "WIND",    "UGRD",    "VGRD",    "STRM",    "VPOT",    "MNTSF",   "SGCVV",   "VVEL",
    /*  40 */ "DZDT",    "ABSV",    "ABSD",    "RELV",    "RELD",    "VUCSH",   "VVCSH",   "DIRC",
    /*  48 */ "SPC",     "UOGRD",   "VOGRD",   "SPFH",    "RH",      "MIXR",    "PWAT",    "VAPP",
    /*  56 */ "SATD",    "EVP",     "CICE",    "PRATE",   "TSTM",    "APCP",    "NCPCP",   "ACPCP",
    /*  64 */ "SRWEQ",   "WEASD",   "SNOD",    "MIXHT",   "TTHDP",   "MTHD",    "MTHA",    "TCDC",
    /*  72 */ "CDCON",   "LCDC",    "MCDC",    "HCDC",    "CWAT",    "var77",   "SNOC",    "SNOL",
    /*  80 */ "WTMP",    "LAND",    "DSLM",    "SFCR",    "ALBDO",   "TSOIL",   "SOILM",   "VEG",
    /*  88 */ "SALTY",   "DEN",     "RUNOF",   "ICEC",    "ICETK",   "DICED",   "SICED",   "UICE",
    /*  96 */ "VICE",    "ICEG",    "ICED",    "SNOM",    "HTSGW",   "WVDIR",   "WVHGT",   "WVPER",
    /* 104 */ "SWDIR",   "SWELL",   "SWPER",   "DIRPW",   "PERPW",   "DIRSW",   "PERSW",   "NSWRS",
    /* 112 */ "NLWRS",   "NSWRT",   "NLWRT",   "LWAVR",   "SWAVR",   "GRAD",    "var118",  "var119",
    /* 120 */ "var120",  "LHTFL",   "SHTFL",   "BLYDP",   "UFLX",    "VFLX",    "WMIXE",   "IMGD",
    /* 128 */ "MSLSA",   "MSLMA",   "MSLET",   "LFTX",    "4LFTX",   "KX",      "SX",      "MCONV",
    /* 136 */ "VSSH",    "TSLSA",   "BVF2",    "PVMW",    "CRAIN",   "CFRZR",   "CICEP",   "CSNOW",
    /* 144 */ "SOILW",   "PEVPR",   "CWORK",   "U-GWD",   "V-GWD",   "PV___",   "var150",  "var151",
    /* 152 */ "var152",  "MFXDV",   "var154",  "GFLUX",   "CIN",     "CAPE",    "TKE",     "CONDP",
    /* 160 */ "CSUSF",   "CSDSF",   "CSULF",   "CSDLF",   "CFNSF",   "CFNLF",   "VBDSF",   "VDDSF",
    /* 168 */ "NBDSF",   "NDDSF",   "USTR",    "VSTR",    "MFLX",    "LMH",     "LMV",     "SGLYR",
    /* 176 */ "NLAT",    "NLON",    "UMAS",    "VMAS",    "var180",  "LPSX",    "LPSY",    "HGTX",
    /* 184 */ "HGTY",    "STDZ",    "STDU",    "STDV",    "STDQ",    "STDT",    "CBUW",    "CBVW",
    /* 192 */ "CBUQ",    "CBVQ",    "CBTW",    "CBQW",    "CBMZW",   "CBTZW",   "CBTMW",   "STDRH",
    /* 200 */ "SDTZ",    "ICWAT",   "SDTU",    "SDTV",    "DSWRF",   "DLWRF",   "SDTQ",    "MSTAV",
    /* 208 */ "SFEXC",   "MIXLY",   "SDTT",    "USWRF",   "ULWRF",   "CDLYR",   "CPRAT",   "TTDIA",
    /* 216 */ "TTRAD",   "TTPHY",   "PREIX",   "TSD1D",   "NLSGP",   "SDTRH",   "5WAVH",   "CWAT",
    /* 224 */ "PLTRS",   "var225",  "BMIXL",   "AMIXL",   "PEVAP",   "SNOHF",   "var230",  "MFLUX",
    /* 232 */ "DTRF",    "UTRF",    "BGRUN",   "SSRUN",   "var236",  "OZONE",   "SNOC",    "SNOT",
    /* 240 */ "GLCR",    "LRGHR",   "CNVHR",   "CNVMR",   "SHAHR",   "SHAMR",   "VDFHR",   "VDFUA",
    /* 248 */ "VDFVA",   "VDFMR",   "SWHR",    "LWHR",    "CD",      "FRICV",   "RI",      "var255",
};
// clang-format on

namespace {

// ECMWF's names from 127 on; below that its table is the common one.
constexpr int ecmwf_first_own = 127;
// clang-format off
constexpr std::array<const char*, 256 - ecmwf_first_own> ecmwf_own_names = {
    /* 127 */ "at",      "bdv",     "zg",      "ta",      "ua",      "va",      "hus",     "pss",
    /* 135 */ "wa",      "prwa",    "prw",     "rvort",   "tso1",    "mrso1",   "snd",     "prl",
    /* 143 */ "prc",     "prs",     "bld",     "hfss",    "hfls",    "v148",    "v149",    "v150",
    /* 151 */ "psl",     "logpsl",  "v153",    "v154",    "div",     "zg",      "hur",     "pstn",
    /* 159 */ "v159",    "v160",    "v161",    "v162",    "v163",    "clt",     "uas",     "vas",
    /* 167 */ "tas",     "tds",     "rsds",    "tso2",    "mrso2",   "lsm",     "sfr",     "albs",
    /* 175 */ "rlds",    "rss",     "rls",     "rst",     "rlt",     "tauu",    "tauv",    "evs",
    /* 183 */ "tso3",    "mrso3",   "clcc",    "cll",     "clm",     "clh",     "v189",    "orgv",
    /* 191 */ "orgvew",  "orgvns",  "orgvnwse", "orgvnesw", "gwsv",    "gwsu",    "gwd",     "src",
    /* 199 */ "sfvc",    "orgvsg",  "tasmx",   "tasmn",   "v203",    "praw",    "mrro",    "cvzz",
    /* 207 */ "cvtz",    "cvtt",    "cvqz",    "cvqt",    "cvqq",    "cvuz",    "cvut",    "cvuq",
    /* 215 */ "cvuu",    "cvvz",    "cvvt",    "cvvq",    "cvvu",    "cvvv",    "cvwz",    "cvwt",
    /* 223 */ "cvwq",    "cvwu",    "cvwv",    "cvww",    "cvrr",    "pr",      "tauui",   "tauvi",
    /* 231 */ "hfssi",   "hflsi",   "husa",    "logsfr",  "tgs",     "tso4",    "mrso4",   "tgs",
    /* 239 */ "prsc",    "prsl",    "cllw",    "clct",    "albsf",   "sfrf",    "logsfcrf", "wspds",
    /* 247 */ "taum",    "v248",    "gwmf",    "v250",    "v251",    "v252",    "v253",    "v254",
    /* 255 */ "v255",
};
// clang-format on

}  // namespace

// Built from cname5 in a constant expression, so cname5 must be constexpr and defined above. No
// code runs at start-up, and static initialisers elsewhere can already read the table.
constexpr std::array<const char*, 256> cname5_ecmwf = [] {
  std::array<const char*, 256> table{};
  for (int i = 0; i < 256; ++i) {
    // Index 126 takes "WMIXE" from the common table, 127 takes "at" from entry 0 of the own names,
    // and 255 takes "v255" from entry 128, the last. The own list must keep all its 129 entries in
    // order: a dropped name would shift the later ones down and leave a null at the end without a
    // compile error.
    table[i] = i < ecmwf_first_own ? cname5[i] : ecmwf_own_names[i - ecmwf_first_own];
  }
  return table;
}();

// The index is not checked, so the parameter must lie in 0 to 255, as any single octet does. The
// result is a string literal: it stays valid for the whole run and must not be freed or changed.
const char* k5toa_def(int parameter, int centre) {
  // Number 130 gives "ta" for centre 98 and "MSLET" for any other centre; number 11 gives "TMP"
  // for both.
  return centre == ecmwf_centre ? cname5_ecmwf[parameter] : cname5[parameter];
}

// Not a full inverse of k5toa_def, because names repeat: in the common table 223 gives "CWAT", but
// "CWAT" gives 76. In the ECMWF table "zg" gives 129, never 156. The name must be a non-null C
// string.
int atok5_def(const char* name, int centre) {
  // Both operands are arrays of the same const type, so the reference binds to the chosen table
  // itself and nothing is copied.
  const std::array<const char*, 256>& table = centre == ecmwf_centre ? cname5_ecmwf : cname5;
  for (int i = 0; i < 256; ++i) {
    // The rising index makes the first match the lowest number. strcmp needs a string in each
    // entry, so neither table may hold a null.
    if (std::strcmp(table[i], name) == 0) return i;
  }
  // -1 cannot be mistaken for a parameter, but it must not be passed on to k5toa_def as an index.
  // "IMGD" ends here for centre 98, since only the common table has it.
  return -1;
}

}  // namespace dovix
