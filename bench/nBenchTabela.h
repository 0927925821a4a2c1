/*
 * Describes one table as constant data, each row pairing a column's field type and sizes with the
 * SQL text that declares it, so both descriptions must change together.
 */
#pragma once
// The 20-column table (text, money, dates, small integers) that the dataset
// benchmarks write and edit.
#include "data/nField.h"

namespace nbench {

struct Coluna {
    const char* nome;
    TnFieldType tipo;
    // Length for String columns, but the number of decimal places for Decimal ones: NUMERIC(18,2)
    // is stored as size 2, precision 18. Dates and integers leave both at 0.
    int size;
    int precision;
    // SQL type and constraints without the column name, which is in nome.
    const char* ddl;
};

inline const Coluna kColunas[] = {
    {"ID", TnFieldType::Integer, 0, 0, "INTEGER NOT NULL PRIMARY KEY"},
    {"NOME", TnFieldType::String, 60, 0, "VARCHAR(60)"},
    {"DOCUMENTO", TnFieldType::String, 15, 0, "VARCHAR(15)"},
    {"OBSERVACAO", TnFieldType::String, 80, 0, "VARCHAR(80)"},
    {"SERIE", TnFieldType::String, 4, 0, "VARCHAR(4)"},
    {"CIDADE", TnFieldType::String, 40, 0, "VARCHAR(40)"},
    {"VALORBRUTO", TnFieldType::Decimal, 2, 18, "NUMERIC(18,2)"},
    {"VALORLIQUIDO", TnFieldType::Decimal, 2, 18, "NUMERIC(18,2)"},
    {"VALORISS", TnFieldType::Decimal, 2, 18, "NUMERIC(18,2)"},
    {"VALORPIS", TnFieldType::Decimal, 2, 18, "NUMERIC(18,2)"},
    {"VALORCOFINS", TnFieldType::Decimal, 2, 18, "NUMERIC(18,2)"},
    {"ALIQISS", TnFieldType::Decimal, 2, 18, "NUMERIC(18,2)"},
    {"DATAEMISSAO", TnFieldType::Date, 0, 0, "DATE"},
    {"DATAVCTO", TnFieldType::Date, 0, 0, "DATE"},
    {"DATABASENS", TnFieldType::Date, 0, 0, "DATE"},
    {"DATAPGTO", TnFieldType::Date, 0, 0, "DATE"},
    {"CODIGOESCRIT", TnFieldType::Smallint, 0, 0, "SMALLINT"},
    {"VISTAPRAZO", TnFieldType::Smallint, 0, 0, "SMALLINT"},
    {"ORIGEMDADO", TnFieldType::Smallint, 0, 0, "SMALLINT"},
    {"CODIGOUSUARIO", TnFieldType::Smallint, 0, 0, "SMALLINT"},
};
// Derived from the array, so adding or removing a row adjusts it.
inline constexpr int kNumColunas = int(sizeof kColunas / sizeof kColunas[0]);

} // namespace nbench
