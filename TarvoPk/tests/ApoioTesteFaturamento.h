#pragma once
// Support of the invoice and receivable tests: a registration form that
// records what the modules ask of it, a stand-in for the accounting-postings
// data module, and rows of SERVICONOTA and CONTARECEBER.
#include "nTestes.h"
#include "registration/nFormInterface.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include <QDate>
#include <QMap>
#include <QVariantMap>
#include <functional>

namespace apoio_faturamento {

// A form that keeps what it was asked to show.
class TFormRegistroTeste : public TnFormRegistro {
public:
    struct Botao { QString caption, hint, atalho; int imagem; std::function<void()> handler; };
    QString Name() const override { return QStringLiteral("FormTeste"); }
    bool Visible() const override { return true; }
    QWidget* Widget() override { return nullptr; }
    void SetCaption(const QString& c) override { Caption = c; }
    void ConfigurarActionForm(TnActionForm a, bool e) override { Acoes[int(a)] = e; }
    void CriarToolButton(const QString& caption, const QString& hint, int imagem, const QString& atalho,
                         std::function<void()> handler) override
    {
        Botoes.append({caption, hint, atalho, imagem, std::move(handler)});
    }
    int AdicionarPainelStatus(int largura) override { Paineis.append(largura); Textos.append(QString()); return Paineis.size() - 1; }
    void SetTextoPainelStatus(int i, const QString& t) override { Textos[i] = t; }
    QString TextoPainelStatus(int i) const override { return Textos.value(i); }
    QWidget* ControleDoCampo(const QString&) override { return nullptr; }
    int CriarControleExibicao(const QString& caption, const QString& nome) override
    {
        Controles.insert(nome, QString());
        CaptionsControles.insert(nome, caption);
        return Controles.size();
    }
    void SetTextoControle(const QString& nome, const QString& t) override { if (Controles.contains(nome)) Controles[nome] = t; }
    QString TextoControle(const QString& nome) const override { return Controles.value(nome); }
    TnDMClientDataSet* CriarDetalhe(const QString& classe, const QString& link, const QString&) override
    {
        Detalhes.append(classe + QStringLiteral("|") + link);
        return nullptr;
    }
    void AtualizarEstadosCampos() override {}
    void LimitarCaracteres(const QString& campo, const QString& aceitos) override { Aceitos[campo.toUpper()] = aceitos; }
    std::optional<QString> TextoEditor(const QString&) const override { return std::nullopt; }
    void AcrescentarFiltroLookup(const QString&, const TnCondicao&) override {}
    TnCondicao FiltroLookup(const QString&) const override { return {}; }

    const Botao* BotaoPorAtalho(const QString& atalho) const
    {
        for (const Botao& b : Botoes) if (b.atalho == atalho) return &b;
        return nullptr;
    }

    QString Caption;
    QMap<int, bool> Acoes;
    QList<Botao> Botoes;
    QList<int> Paineis;
    QStringList Textos;
    QMap<QString, QString> Controles;
    QMap<QString, QString> CaptionsControles;
    // Characters each editor was told to accept (empty: any).
    QMap<QString, QString> Aceitos;
    QStringList Detalhes;
};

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

inline void InserirLinha(const QString& tabela, const QVariantMap& valores)
{
    QStringList cols, marcas;
    QVariantList vals;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        cols << it.key();
        marcas << QStringLiteral("?");
        vals << it.value();
    }
    nDMConexao().Executar(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, cols.join(u','), marcas.join(u',')), vals);
}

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
