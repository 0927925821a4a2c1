#pragma once
// Client preview: what one client will be billed for in a period, before the
// invoices are made. The fixed services of the client's contracts valid in the
// period and the variable services of the period not yet invoiced, their
// values converted to the local currency at a base date, a header with the
// client's collector and due day, and the grand total. The user opens the
// service behind a row in its registration; the row and the total follow the
// edit or the deletion. It writes nothing itself.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QHash>
#include <memory>

// Fields of the preview (cdsImpressao, made in DataModuleCreate); the query of
// the services (cdsServicos) gives its rows the same names.
namespace campos::TarvoDPPreviaCliente {
inline const QString Controle = QStringLiteral("Controle");
inline const QString OrigemDescr = QStringLiteral("OrigemDescr");
inline const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
inline const QString CodigoMoeda = QStringLiteral("CodigoMoeda");
inline const QString Origem = QStringLiteral("Origem");
inline const QString CodigoServicoEscrit = QStringLiteral("CodigoServicoEscrit");
inline const QString DescrServicoEscrit = QStringLiteral("DescrServicoEscrit");
inline const QString Qtd = QStringLiteral("Qtd");
inline const QString ValorUnit = QStringLiteral("ValorUnit");
inline const QString ValorTotal = QStringLiteral("ValorTotal");
inline const QString DataServ = QStringLiteral("DataServ");
inline const QString SeqServ = QStringLiteral("SeqServ");
inline const QString Fator = QStringLiteral("Fator");
} // namespace campos::TarvoDPPreviaCliente

class TnDMClientDataSet;

class TTarvoDPPreviaCliente : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* cdsImpressao() const { return m_impressao.get(); }
    // The header block, as shown.
    struct TnCabecalho {
        QString Cliente, Cobrador, DiasVencimento, TotalGeral;
    };
    const TnCabecalho& Cabecalho() const { return m_cabecalho; }
    Decimal TotalGeral() const { return m_total; }
    // The last run grouped the rows under headings.
    bool Separando() const { return m_separar; }
    // Told whenever the header block changes (the form redraws it).
    std::function<void()> OnCabecalhoMudou;

    // Keys of the grid on the current row.
    // Closes the open heading: its service rows leave the grid.
    bool FecharGrupo();
    // Opens the closed heading: its service rows come back in code order.
    bool AbrirGrupo();
    // A double click (or Ctrl+Enter) on a service row: its fixed or variable
    // service opens in its registration; the row and the total then follow
    // what the user did there. Headings are ignored.
    void AbrirServico();
    // Shows the registration of a row modally; the program's modal form by
    // default (tests put the user's edit here).
    std::function<void(TnDMClientDataSet*)> MostrarRegistro;

    // The quotation factor of a currency at the base date (1 without a
    // currency); `encontrada` false when the currency has no quotation on
    // the date its kind asks for (the factor is then 1).
    static Decimal FatorCotacao(int moeda, const QDate& dataBase, bool* encontrada = nullptr, QDate* dataCotacao = nullptr);

    static QString MsgSemCotacao() { return QStringLiteral("Não existe cotação da moeda %1 no dia %2: valor mostrado sem conversão."); }
    static QString TextoServicosFixos() { return QStringLiteral("Serviços Fixos"); }
    static QString TextoServicosVariaveis() { return QStringLiteral("Serviços Variáveis"); }

private:
    void verificarLimites();
    void preencherCabecalho();
    void prepararImpressao();
    void acrescentarLinha(TnClientDataSet& origem);
    Decimal sinalTipo(int servico, bool* nulo);
    void mostrarTotal();
    void limpar();

    std::unique_ptr<TnClientDataSet> m_impressao;
    TnClientDataSet* m_servicos = nullptr;   // the selection (cdsServicos)
    TnCabecalho m_cabecalho;
    Decimal m_total;
    int m_codigoEscrit = 0;
    int m_cliente = -1;
    QDate m_inicial, m_final, m_base;
    bool m_separar = false;
    QHash<int, QVariant> m_tipos;   // TIPOSERVICO by service
};

// The form of the preview: the header block above the grid, headings drawn
// across their row, and the grid's keys (visual part).
inline const TnGancho<void(TnFormProcesso* form, TTarvoDPPreviaCliente* processo)>
    GanchoFormPreviaCliente{"TTarvoDPPreviaCliente", "ConfigurarForm"};
