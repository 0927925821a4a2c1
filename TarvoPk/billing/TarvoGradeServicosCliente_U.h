#pragma once
// A per-client setting of every service of the registry, edited in a grid:
// a run loads one row per registry service with the client's value (0 where
// the client has no row), the user edits the grid, and saving turns the rows
// whose value changed into inserts, deletes and updates of the client's rows,
// all in one transaction. The differentiated prices, the quantities to
// disregard and the blocked services are made of it.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "data/nLinhaLida.h"
#include <QHash>
#include <memory>

class TnGradeServicosCliente : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    void actGravarExecute() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet* nClientDataSet() const { return m_grade.get(); }

    // Writes the changed rows (one transaction), reports "Concluído!" or the
    // error (rolled back), and loads the grid again in every case. A row
    // another desktop changed, removed or created since the load refuses the
    // save, naming it; after a refusal the other changed rows keep the
    // user's values, pending.
    void Gravar();
    // Drops unsaved changes and loads the grid again; nothing without changes.
    void Cancelar();
    // True while a row's value differs from the value loaded.
    bool TemAlteracao() const;
    // Ctrl+Del on the current row (the grids that have it): the value goes
    // to 0, so the client's row is deleted on save.
    virtual void ZerarLinha() {}
    // The client of the last load (-1 when the parameter is not a number).
    int CodigoCliente() const { return FCodigoCliente; }

    static QString MsgConcluido() { return QStringLiteral("Concluído!"); }

protected:
    // What differs between the three grids.
    struct TnConfig {
        QString ParamCliente;       // the client parameter
        QString TituloAba;
        int TamanhoDescricao = 50;
        QString CampoValor, RotuloValor;
        bool Inteiro = false;       // BLOQUEAR: 0 or 1
        int Casas = 2;              // decimals of the value kept in the grid
        QString SqlCliente;         // the client's rows: code, value[, previous price]
        QString SqlInsert, SqlDelete, SqlUpdate;  // bound: client, code[, value[, previous]]
        // The client's table and its value columns as SqlCliente reads them
        // after the code: what a save compares with the listing.
        QString Tabela;
        QStringList ColunasValor;
        bool Editavel = true;       // typed in the grid (else keys and actions only)
    };
    virtual TnConfig Config() const = 0;
    // The caption of the grid's hidden zeroing entry; none when empty.
    virtual QString CaptionZerar() const { return QString(); }
    // The values of one statement for a row.
    virtual QVariantList ValoresInsert(int cliente, int servico) const;
    virtual QVariantList ValoresUpdate(int cliente, int servico) const;
    // The value of the current row and the one loaded.
    Decimal Valor() const;
    Decimal ValorCarregado() const;
    // Sets the current row's value and posts it.
    void SetValor(const Decimal& v);

    std::unique_ptr<TnClientDataSet> m_grade;
    int FCodigoCliente = -1;

private:
    void carregar();
    TnLinhaLida linhaLida(int servico) const;
    // Each service's row of the client as listed (absent ones too).
    QHash<int, TnLinhaLida> m_lidas;
};

// Differentiated prices of a client.
class TTarvoDPServicoDiferenciado : public TnGradeServicosCliente {
public:
    // Ctrl+Del: the price and the previous price go to 0.
    void ZerarLinha() override;
protected:
    TnConfig Config() const override;
    QString CaptionZerar() const override { return QStringLiteral("Excluir Serviço Diferenciado"); }
    QVariantList ValoresInsert(int cliente, int servico) const override;
    QVariantList ValoresUpdate(int cliente, int servico) const override;
};

// Quantities of services to disregard for a client.
class TTarvoDPClienteServicoDesconsiderar : public TnGradeServicosCliente {
public:
    void ZerarLinha() override;
protected:
    TnConfig Config() const override;
    QString CaptionZerar() const override { return QStringLiteral("Zerar Quantidade a Desconsiderar"); }
    // Whole numbers.
    QVariantList ValoresInsert(int cliente, int servico) const override
    {
        return {cliente, servico, Valor().toLongLong()};
    }
    QVariantList ValoresUpdate(int cliente, int servico) const override { return {Valor().toLongLong(), cliente, servico}; }
};

// Services blocked for a client.
class TTarvoDPClienteServicoEscrit : public TnGradeServicosCliente {
public:
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Enter toggles the current row, S/s blocks it, N/n unblocks it; false
    // for any other key.
    bool TeclaGrade(QChar tecla);
    void actMarcarTodasExecuteClick();     // "Inverter Seleção"
    void actMarcarTodasSimExecuteClick();  // "Marcar todas para Sim"
    void actMarcarTodasNaoExecuteClick();  // "Marcar todas para Não"
protected:
    TnConfig Config() const override;
private:
    void marcarTodas(int modo);
};

// The grid's hidden zeroing entry (Ctrl+Del) of the two editable grids
// (visual part).
inline const TnGancho<void(TnFormProcesso* form, const QString& caption, std::function<void()> zerar)>
    GanchoAtalhoZerar{"TnGradeServicosCliente", "AtalhoZerar"};
// A "Cancelar" button on the form's toolbar running `cancelar` (visual part).
inline const TnGancho<void(TnFormProcesso* form, std::function<void()> cancelar)>
    GanchoBotaoCancelar{"TnGradeServicosCliente", "BotaoCancelar"};
