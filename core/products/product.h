// Everything Brevark knows about one installed Corvel product: a fixed-size record of
// fixed-capacity UTF-16 fields (capacities count code units with the terminator).
#pragma once

#include <cstdint>

namespace brevark::products {

struct tagProductsEx {
  char16_t szHead[3];
  char16_t szCompany[21];
  char16_t szSubKey[51];
  char16_t szDisplayName[201];
  char16_t szInstallDir[261];
  char16_t szExePath[261];
  char16_t szSqlServer[101];
  char16_t szVersion[21];
  std::uint16_t wVerMajor;
  std::uint16_t wVerMinor;
  std::uint16_t wVerBuild;
  std::int32_t nRole;
  std::int32_t nSuper;
  std::int32_t nReserved1;
  std::uint16_t wReserved2;
  char16_t szProductGuid[51];
  std::int32_t nEdition;
  std::int32_t nClients;
  std::uint32_t dwRegVersion;
  std::int32_t bValid;
  std::int32_t nForm;
  char16_t szServerLongPath[260];
  std::int32_t bSaas;
  std::int32_t bEnabled;
};

inline constexpr std::int32_t EDITION_REGULAR = 1;
inline constexpr std::int32_t EDITION_DEMO = 2;
inline constexpr std::int32_t EDITION_SAMPLE = 3;
inline constexpr std::int32_t EDITION_STAFF = 4;
inline constexpr std::int32_t EDITION_SUPPORT = 5;
inline constexpr std::int32_t EDITION_EXPERIENCE = 6;
inline constexpr std::int32_t CLIENTS_UNKNOWN = 0xFFFE;
inline constexpr std::int32_t CLIENTS_UNLIMITED = 0xFFFF;
inline constexpr std::int32_t FORM_STANDALONE = 1;
inline constexpr std::int32_t FORM_NETWORK = 2;
inline constexpr std::int32_t FORM_PEER = 3;
inline constexpr std::int32_t ROLE_STANDALONE = 1;
inline constexpr std::int32_t ROLE_SERVER = 2;
inline constexpr std::int32_t ROLE_CLIENT = 3;

// The element of the global product list: the record's fields, unchanged, and the
// library levels of the assessment.
class CProduct : public tagProductsEx {
 public:
  enum CONNECTSETTING_SUPPORT {
    SUPPORT_UNKNOWN = 0,
    SUPPORT_BEFORE_3_0_40 = 1,
    SUPPORT_3_0_40 = 2,
    SUPPORT_3_0_43 = 3,
    SUPPORT_4_0_5 = 4,
  };

  CProduct() : tagProductsEx{} {}
  explicit CProduct(const tagProductsEx& record) : tagProductsEx(record) {}
};

}  // namespace brevark::products
