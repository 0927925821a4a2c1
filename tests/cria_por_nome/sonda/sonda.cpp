// The child of the check of creation by name (tests/cria_por_nome): it
// loads the libraries it is given, as the program loads its plug-ins, and
// answers which of the class names it is given no loaded library
// registered. It links the framework only (every library links it), so that
// nothing but the libraries of the request registers a class.
//
// Built with TARVO_SONDA_NFSE it links the suite too and also lists the
// classes of the NFS-e system table, each with whether the registry its
// kind is created from (the class registry for a process, the NFS-e
// creator map for the object-model classes) knows it; it serves the
// library that holds the table.
//
// Request (standard input), one item a line:
//   carregar <library file>
//   classe <class name>
// Answer (standard output):
//   ausente <class name>                      for each name nobody registered
//   nfse <code> <field> <class> <0|1>         (TARVO_SONDA_NFSE) each class of the table
//   fim
// A library that does not load ends the run with "erro <text>" and exit
// status 2.
#include "core/nRegistro.h"
#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <vector>
#ifdef TARVO_SONDA_NFSE
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#endif

namespace {

#ifdef TARVO_SONDA_NFSE
bool processo(const char* classe) { return nClasseRegistrada(QString::fromLatin1(classe)); }
bool doMapa(TnClasseNfse tipo, const char* classe) { return TnClassesNfse::Registrado(tipo, QString::fromLatin1(classe)); }

void listarTabelaNfse(QTextStream& saida)
{
    const auto linha = [&saida](int codigo, const char* campo, const char* classe, bool registrada) {
        if (!classe || !*classe) return;
        saida << "nfse " << codigo << ' ' << campo << ' ' << classe << ' ' << (registrada ? 1 : 0) << '\n';
    };
    for (const TnEntradaSistemaNfse& e : TnSistemasNfse::Tabela()) {
        // Each name is looked up where the factory creates that kind from.
        switch (e.Geracao) {
        case TnTipoGeracaoNfse::Processo:
            linha(e.Codigo, "ClasseGeracao", e.ClasseGeracao, processo(e.ClasseGeracao));
            break;
        case TnTipoGeracaoNfse::Par:
        case TnTipoGeracaoNfse::SoGerador:
            linha(e.Codigo, "ClasseGeracao", e.ClasseGeracao, doMapa(TnClasseNfse::Gerador, e.ClasseGeracao));
            break;
        case TnTipoGeracaoNfse::Nenhuma:
            break;
        }
        if (e.Geracao == TnTipoGeracaoNfse::Par)
            linha(e.Codigo, "ClasseTransmissor", e.ClasseTransmissor,
                  doMapa(TnClasseNfse::Transmissor, e.ClasseTransmissor));
        linha(e.Codigo, "ProcessoSemEnvio", e.ProcessoSemEnvio, processo(e.ProcessoSemEnvio));
        switch (e.Consulta) {
        case TnTipoConsultaNfse::Processo:
            linha(e.Codigo, "ClasseConsulta", e.ClasseConsulta, processo(e.ClasseConsulta));
            break;
        case TnTipoConsultaNfse::Consultor:
            linha(e.Codigo, "ClasseConsulta", e.ClasseConsulta, doMapa(TnClasseNfse::Consultor, e.ClasseConsulta));
            break;
        case TnTipoConsultaNfse::Nenhuma:
            break;
        }
        switch (e.Cancelador) {
        case TnTipoCanceladorNfse::Abrasf:
            linha(e.Codigo, "ClasseCancelador", e.ClasseCancelador,
                  doMapa(TnClasseNfse::CanceladorAbrasf, e.ClasseCancelador));
            break;
        case TnTipoCanceladorNfse::Objeto:
            linha(e.Codigo, "ClasseCancelador", e.ClasseCancelador,
                  doMapa(TnClasseNfse::Cancelador, e.ClasseCancelador));
            break;
        case TnTipoCanceladorNfse::Nenhum:
            break;
        }
    }
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream entrada(stdin);
    QTextStream saida(stdout);
    QStringList classes;
    // The libraries stay loaded until the end: a library unloaded takes its
    // classes out of the registry.
    std::vector<std::unique_ptr<QLibrary>> carregadas;
    QString linha;
    while (entrada.readLineInto(&linha)) {
        const qsizetype espaco = linha.indexOf(u' ');
        const QString pedido = linha.left(espaco);
        const QString valor = espaco < 0 ? QString() : linha.mid(espaco + 1).trimmed();
        if (pedido == u"carregar") {
            auto lib = std::make_unique<QLibrary>(valor);
            if (!lib->load()) {
                saida << "erro " << lib->errorString() << '\n';
                saida.flush();
                return 2;
            }
            carregadas.push_back(std::move(lib));
        } else if (pedido == u"classe") {
            classes << valor;
        } else if (!linha.trimmed().isEmpty()) {
            saida << "erro pedido desconhecido: " << linha << '\n';
            saida.flush();
            return 2;
        }
    }
    for (const QString& c : std::as_const(classes))
        if (!nClasseRegistrada(c)) saida << "ausente " << c << '\n';
#ifdef TARVO_SONDA_NFSE
    listarTabelaNfse(saida);
#endif
    saida << "fim\n";
    saida.flush();
    std::fflush(stdout);
    return 0;
}
