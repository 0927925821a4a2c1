#pragma once
// DARF issue: lists per office the IRRF and PIS/COFINS/CSLL debts of a
// period (the DARF origins), lets the user mark them and writes the marked
// ones as DARF slips to a PDF file. The system's default printer is never
// touched.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "TarvoDocumentoDarf.h"
#include <QDateTime>
#include <map>
#include <memory>

namespace campos::ListaDarf {
inline const QString CodigoEscrit     = QStringLiteral("CodigoEscrit");
inline const QString NomeEscrit       = QStringLiteral("NomeEscrit");
inline const QString NomeEmpresa      = QStringLiteral("NomeEmpresa");
inline const QString PeriodoApuracao  = QStringLiteral("PeriodoApuracao");
inline const QString Vencimento       = QStringLiteral("Vencimento");
inline const QString Imposto          = QStringLiteral("Imposto");
inline const QString DescricaoImposto = QStringLiteral("DescricaoImposto");
inline const QString ValorDebito      = QStringLiteral("ValorDebito");
inline const QString Multa            = QStringLiteral("Multa");
inline const QString Juro             = QStringLiteral("Juro");
inline const QString Total            = QStringLiteral("Total");
inline const QString Preencher        = QStringLiteral("Preencher");
inline const QString ObjDarf          = QStringLiteral("ObjDarf");
} // namespace campos::ListaDarf

// The debt record of one debt row.
struct TnDadosSicalc {
    TnDocumentoDarf Documento;
    QDate DataInicial;
    int Periodicidade = 0;   // PERIODOAPURACAODCTF of the tax (0 when none)
    QDateTime DataBase;
    int Sequencia = 0;       // 1, 2, ... within the debts of one tax kind
};

class TTarvoDPEmitirDarfCodigoBarras : public TnDMPowerParam {
public:
    TnClientDataSet* nClientDataSet = nullptr;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // Marking (the current row; every row).
    void MarcarSelecionado();
    void MarcarTodos();
    void LimparSelecao();
    void InverterSelecao();

    // Issue run: the marked debts, in list order, to one PDF file. Errors
    // of one debt go to the message tree and the run goes on; ends with
    // "Processo Concluído". Answers the number of slips written.
    int GerarArquivoPdf(const QString& arquivo);

    const TnDadosSicalc* DadosSicalc(int objDarf) const;

private:
    void AdicionarDebitos(int tipo);
    void MarcarTodasLinhas(const std::function<QString(const QString&)>& novo);

    std::unique_ptr<TnClientDataSet> m_lista;
    std::map<int, TnDadosSicalc> m_debitos;
    int m_proximoObj = 1;
};

// The form's grid, marking menu and PDF action (visual part).
inline const TnGancho<void(TTarvoDPEmitirDarfCodigoBarras& dp, TnFormProcesso* form)>
    GanchoFormEmitirDarf{"TTarvoDPEmitirDarfCodigoBarras", "ConfigurarForm"};
