#pragma once
// Data audit of the financial module: for one office and period, the checks
// of the groups the user ticked run as one query; the findings are listed
// under a heading row per group, and opening a finding shows the
// registration of the record concerned (or the transaction in the work
// area), after which the audit runs again. Reads only.
#include "TarvoAuditoriaCatalogo.h"
#include "core/nGanchos.h"
#include "data/nClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <functional>
#include <memory>
#include <vector>

class IDMComIntegracaoContabil;

namespace campos::GradeAuditoria {
inline const QString Cadastro  = QStringLiteral("Cadastro");
inline const QString Auditoria = QStringLiteral("Auditoria");
inline const QString Obj       = QStringLiteral("Obj");
inline const QString Cabecalho = QStringLiteral("Cabecalho");
} // namespace campos::GradeAuditoria

// The findings of one group.
struct TnGrupoAuditorias {
    int Grupo = 0;
    std::vector<TnAuditoriaFin> Auditorias;
};

class TTarvoDPAuditoriaDados : public TnDMPowerParam {
public:
    static QString MsgDataInvertida() { return QStringLiteral("A data inicial não pode ser superior a data final"); }

    // The grid: heading rows and finding rows.
    TnClientDataSet* nClientDataSet = nullptr;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // True when the group's node is checked in pAuditoria.
    bool GrupoSelecionado(int grupo) const;
    // The groups of the last run that hold findings, in group order.
    const std::vector<TnGrupoAuditorias>& Grupos() const { return m_grupos; }
    // The finding of the grid's current row; null on a heading row, on an
    // empty grid, or for a row of a discarded run.
    const TnAuditoriaFin* AuditoriaSelecionada() const;
    // Opens the finding of the current row (nothing on a heading row), then
    // runs the audit again.
    void AbrirAuditoriaSelecionada();
    // The key search values of a finding (empty: no search).
    QVariantList ValoresChave(const TnAuditoriaFin& a) const;

    // How the pieces are shown; tests replace them. The registration's form,
    // modally (default: the program's forms).
    std::function<void(TnDataModule& dm)> MostrarCadastro;
    // The accounting postings of the registration's current record, before
    // its form (default: the registration's own window).
    std::function<void(IDMComIntegracaoContabil& dm)> MostrarIntegracao;
    // The transaction `acerto` of the office in the work area.
    std::function<void(int codigoEscrit, const QString& acerto)> AbrirTransacao;

private:
    void CarregarParametros();
    void CarregarAuditorias();
    void CarregarDadosGrid();
    void AbrirCadastro(const TnAuditoriaFin& a);
    void AbrirTransacaoNaArea(int codigoEscrit, const QString& acerto);

    std::unique_ptr<TnClientDataSet> m_grade;
    std::vector<TnGrupoAuditorias> m_grupos;
    QString m_parAuditoria;
    QDate m_dataIni, m_dataFim;
    int m_codigoEscrit = 0;
    // The grid's Obj of a finding row: its position in this list.
    std::vector<std::pair<size_t, size_t>> m_indice;
};

// The form's grid page, heading rows and opening keys (visual part).
inline const TnGancho<void(TTarvoDPAuditoriaDados& dp, TnFormProcesso* form)>
    GanchoFormAuditoriaDados{"TTarvoDPAuditoriaDados", "ConfigurarForm"};
