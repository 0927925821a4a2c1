#pragma once
// Duplicating variable services: the variable services of an office in a
// date range (optionally of some clients and services) are proposed as
// copies for each destination office, dated one month later or on a given
// date. The user marks the copies to keep, may change their date, quantity,
// unit value and remark, and saves: the marked copies are written in one
// transaction, with origin 4 ("Duplicado") and the next sequence of their key.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nLinhaLida.h"
#include <QDate>
#include <QHash>
#include <functional>
#include <memory>

class TnClientDataSet;

class TTarvoDPDuplicarServicoVariavel : public TnDMPowerParam {
public:
    TTarvoDPDuplicarServicoVariavel();
    ~TTarvoDPDuplicarServicoVariavel() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    // Loads the grid of proposed copies (writes nothing).
    void Executar() override;
    bool SomenteConsulta() const override { return true; }
    // Writes the marked copies.
    void actGravarExecute() override;
    // Drops the user's changes: the grid is loaded again.
    void actCancelarExecute();

    TnClientDataSet* nClientDataSet() const { return m_grade.get(); }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // "Marcar" (Ctrl+Enter, a double click): toggles the current row.
    void Marcar();
    // "Marcar Todos" (Ctrl+Ins): toggles every row.
    void MarcarTodos();
    int CountDuplicar() const { return FCountDuplicar; }
    // Save and cancel are offered exactly while rows are marked.
    bool TemAlteracao() const { return FCountDuplicar > 0; }
    // Colour of a row: 0 default, 1 green (marked), 2 grey (a copy of a copy).
    int CorLinha(int linha) const;
    // Told when the marks change (the form enables its buttons).
    std::function<void()> OnEstadoAlterado;

    static QString MsgSucesso() { return QStringLiteral("Serviços variáveis duplicados com sucesso."); }
    static QString MsgNenhumMarcado() { return QStringLiteral("Nenhum serviço variável marcado para duplicar."); }
    // A marked copy stored already (saved before, or by another desktop
    // meanwhile): service, date, client, office.
    static QString MsgJaGravada()
    {
        return QStringLiteral("A cópia do serviço %1 de %2 do cliente %3 no escritório %4 já foi gravada: não foi gravada de novo.");
    }
    static QString MsgNenhumaNova()
    {
        return QStringLiteral("Nenhum serviço variável duplicado: as cópias marcadas já estavam gravadas.");
    }
    static QString MsgErro() { return QStringLiteral("Erro ao tentar suplicar os serviços variáveis, verifique!"); }

private:
    void carregar();
    void alternar();
    void avisar();
    std::unique_ptr<TnClientDataSet> m_grade;
    int FCountDuplicar = 0;
    int FCodigoEscritOrigem = 0;
    QDate FDataInicial;
    QDate FDataFinal;
    QDate FDataServico;
    QString FCodigoCliente;
    QString FCodigoServico;
    QString FCodigoEscritDestino;
    // The process itself writes the grid (loading, marking): the user's
    // rules (a posted edit marks its row, no new rows) are not applied.
    int m_interno = 0;
    // The source service of each grid row (by SeqLinha) as it was listed:
    // a marked copy is written only while its source is still so.
    QHash<int, TnLinhaLida> m_fontes;
};

inline const TnGancho<void(TTarvoDPDuplicarServicoVariavel& dp, TnFormProcesso* form)>
    GanchoFormDuplicarServicoVariavel{"TTarvoDPDuplicarServicoVariavel", "ConfigurarForm"};
