// Writes the header campos/<TABLE>.h of every table of the schema files:
//
//   gerador_campos <folder> <file.sql>...
//
// The files are read in the order given (the order the program applies
// them); <folder> receives one header per table as the files leave it. A
// header is written only when its text changes, so that a schema file that
// leaves a table alone rebuilds nothing that includes it; a header of a
// table no longer in the schema is removed. DDL the reader cannot follow
// stops it with "file:line: error: ..." and exit status 1.
#include "LeitorDDL.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using gerador_campos::ErroDDL;
using gerador_campos::LeitorDDL;
using gerador_campos::Tabela;

namespace {

std::string cabecalho(const Tabela& t)
{
    std::ostringstream o;
    o << "#pragma once\n"
         "// "
      << t.Nome
      << ": the table's name and its columns as the schema files leave them.\n"
         "// Written at build time from schema/ (tools/gerador_campos): a new column\n"
         "// comes from a new schema file, never from an edit here.\n"
         "#include <QString>\n\n"
         "namespace campos::"
      << t.Nome << " {\n"
      << "inline const QString Tabela = QStringLiteral(\"" << t.Nome << "\");\n";
    for (const std::string& c : t.Colunas) o << "inline const QString " << c << " = QStringLiteral(\"" << c << "\");\n";
    o << "} // namespace campos::" << t.Nome << '\n';
    return o.str();
}

bool lerArquivo(const fs::path& p, std::string& texto)
{
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::ostringstream o;
    o << f.rdbuf();
    texto = o.str();
    return true;
}

// Writes `texto` into `p` unless it already holds it; true when written.
bool gravarSeMudou(const fs::path& p, const std::string& texto)
{
    std::string atual;
    if (lerArquivo(p, atual) && atual == texto) return false;
    const fs::path tmp = fs::path(p).concat(".tmp");
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << texto;
        if (!f.flush()) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: gerador_campos <folder> <file.sql>...\n";
        return 2;
    }
    try {
        LeitorDDL leitor;
        for (int i = 2; i < argc; ++i) {
            std::string texto;
            if (!lerArquivo(argv[i], texto)) {
                std::cerr << argv[i] << ": error: cannot read the file\n";
                return 1;
            }
            leitor.Ler(texto, argv[i]);
        }
        const fs::path pasta = argv[1];
        fs::create_directories(pasta);
        std::set<std::string> gerados;
        for (const Tabela& t : leitor.Tabelas()) {
            const std::string nome = t.Nome + ".h";
            gravarSeMudou(pasta / nome, cabecalho(t));
            gerados.insert(nome);
        }
        for (const fs::directory_entry& e : fs::directory_iterator(pasta)) {
            const std::string nome = e.path().filename().string();
            if (e.path().extension() == ".h" && !gerados.count(nome)) fs::remove(e.path());
        }
    } catch (const ErroDDL& e) {
        std::cerr << e.Arquivo << ':' << e.Linha << ": error: " << e.Mensagem << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "gerador_campos: error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
