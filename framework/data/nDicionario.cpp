#include "data/nDicionario.h"
#include <map>
#include <mutex>

namespace {

struct Registro {
    std::map<QString, TnEntradaDicionario> entradas; // upper name -> entry
    std::mutex mutex;
};

TnEntradaDicionario entrada(const char* nome, const QString& caption)
{
    TnEntradaDicionario e;
    e.Nome = QString::fromUtf8(nome);
    e.Caption = caption;
    return e;
}

void registrarPadrao(std::map<QString, TnEntradaDicionario>& m)
{
    auto add = [&](const TnEntradaDicionario& e) { m[e.Nome.toUpper()] = e; };

    TnEntradaDicionario simNao = entrada("DICSIMNAO", QString());
    simNao.NomesValores = {QStringLiteral("Sim=1"), QStringLiteral("Não=0")};
    add(simNao);

    TnEntradaDicionario data = entrada("DICDATA", QStringLiteral("Data"));
    data.Mascara = QStringLiteral("dd/MM/yyyy");
    add(data);

    TnEntradaDicionario valor = entrada("DICVALOR", QStringLiteral("Valor"));
    valor.Mascara = QStringLiteral("#,##0.00");
    add(valor);
}

Registro& registro()
{
    static Registro* r = [] {
        auto* novo = new Registro; // lives until the end of the program
        registrarPadrao(novo->entradas);
        return novo;
    }();
    return *r;
}

} // namespace

const TnEntradaDicionario* Dicionario(const QString& nome)
{
    Registro& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    const auto it = r.entradas.find(nome.trimmed().toUpper());
    return it == r.entradas.end() ? nullptr : &it->second;
}

void RegistrarDicionario(const TnEntradaDicionario& e)
{
    Registro& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    r.entradas[e.Nome.trimmed().toUpper()] = e; // the node (and pointers to it) stays
}

QStringList NomesDicionario()
{
    Registro& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    QStringList nomes;
    for (const auto& [chave, e] : r.entradas) nomes << e.Nome;
    return nomes;
}
