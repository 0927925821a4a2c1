#pragma once
// Support of the invoice and receivable tests: a stand-in for the
// accounting-postings data module and rows of SERVICONOTA and CONTARECEBER.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include <QDate>
#include <QMap>
#include <QVariantMap>
#include <functional>

namespace apoio_faturamento {

// Stand-in for the transactions module's accounting-postings data module:
// records the generations and loads with the parameters they saw.
class TContabilizacaoTeste : public TnDMContabilizacaoDovra {
public:
    struct Chamada { QString tipo; int kind; QVariantMap params; bool exibirExcessao; };
    static QList<Chamada>& Chamadas() { static QList<Chamada> c; return c; }

    void DataModuleCreate() override {}
    void CarregarContabilizacao() override { registrar(QStringLiteral("carregar")); }
    void GerarContabilizacao() override { registrar(QStringLiteral("gerar")); }

private:
    void registrar(const QString& tipo)
    {
        QVariantMap p;
        for (const auto& i : npqPowerParam.Params()) p.insert(i->Nome, i->Value());
        Chamadas().append({tipo, int(FGeraContabilizacao), p, FExibirExcessao});
    }
};

// Registers the stand-in under the real class name for one test.
class TRegistroContabilizacaoTeste {
public:
    TRegistroContabilizacaoTeste()
    {
        TContabilizacaoTeste::Chamadas().clear();
        nRegisterClass(QStringLiteral("TnDovraDMDOVRALCTOCTB"), [] { return static_cast<TnDataModule*>(new TContabilizacaoTeste()); });
    }
    ~TRegistroContabilizacaoTeste() { nUnRegisterClass(QStringLiteral("TnDovraDMDOVRALCTOCTB")); }
};

// An invoice with every required column; `extra` overrides.
inline void InserirNota(int escrit, const QString& serie, int numero, const QVariantMap& extra = {})
{
    QVariantMap v{{"CODIGOESCRIT", escrit}, {"SERIENS", serie}, {"NUMERONS", numero}, {"CODIGOCLIENTE", 10},
                  {"DATAEMISSAONS", QDate(2024, 3, 5)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 1},
                  {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"}, {"VALORLIQUIDO", "1000.00"},
                  {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 5},
                  {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 1}};
    for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"}) {
        v.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "1000.00");
        v.insert(QStringLiteral("VALOR") + QString::fromLatin1(c), "0");
        v.insert(QStringLiteral("ALIQ") + QString::fromLatin1(c), "0");
    }
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    InserirLinha(QStringLiteral("SERVICONOTA"), v);
}

// A receivable with every required column; `extra` overrides.
inline void InserirContaReceber(int escrit, const QString& documento, const QVariantMap& extra = {})
{
    QVariantMap v{{"CODIGOESCRIT", escrit}, {"NUMERODCTOCR", documento}, {"CODIGOCLIENTE", 10},
                  {"DATAEMISSAOCR", QDate(2024, 3, 5)}, {"DATAVCTOCR", QDate(2024, 4, 5)}, {"VALORCR", "100.00"},
                  {"STATUSCR", 1}, {"CODIGOUSUARIO", 5}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                  {"ORIGEMDADO", 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    InserirLinha(QStringLiteral("CONTARECEBER"), v);
}

} // namespace apoio_faturamento
