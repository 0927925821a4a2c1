#pragma once
// Reader of the schema files (schema/<library>/NNN_name.sql): follows the
// tables and their columns through CREATE TABLE, ALTER TABLE (ADD, DROP and
// RENAME of a column, RENAME TO) and DROP TABLE, file after file, to the
// tables' final state. Indexes, views and the statements that move rows are
// passed over; any other statement, and DDL of those kinds it cannot follow,
// is refused with the file and line.
// Standard C++ only: it runs on the build machine before anything else.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gerador_campos {

// DDL the reader cannot follow; what() reads "file:line: message".
class ErroDDL : public std::runtime_error {
public:
    ErroDDL(const std::string& arquivo, int linha, const std::string& mensagem);
    const std::string Arquivo;
    const int Linha;
    const std::string Mensagem;
};

struct Tabela {
    std::string Nome;
    std::vector<std::string> Colunas; // in the order of the table
};

class LeitorDDL {
public:
    // Applies the statements of one file (`arquivo` names it in errors).
    void Ler(std::string_view texto, const std::string& arquivo);
    // The tables as they stand after the files read so far, by name.
    std::vector<Tabela> Tabelas() const;

private:
    // Upper-case name of a table -> the table as spelt in the schema.
    std::map<std::string, Tabela> m_tabelas;
};

} // namespace gerador_campos
