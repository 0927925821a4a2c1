#pragma once
// The movement period: the dialog in which the user chooses the period of
// work of the financial module. The period goes to every date range of the
// current selection, to the report variables and to the active initial
// date; the user's billing limits of the office are checked afterwards.
#include "registration/nDMPowerParam.h"
#include <QDate>

class TTarvoDPPeriodoMovimento : public TnDMPowerParam {
public:
    // The dialog opens on the period of the current selection.
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;

    // Messages of the period checks.
    static QString SorviSPeriodoCtbInicialInvalido() { return QStringLiteral("Período inicial inválido."); }
    static QString SorviSPeriodoCtbFinalInvalido() { return QStringLiteral("Período final inválido."); }
    static QString SorviSPeriodoCtbFinalMenor() { return QStringLiteral("Período final é menor que o período inicial."); }
    static QString TarvoSPeriodoFatUsuNaoEspecificado()
    {
        return QStringLiteral("Período de lançamentos do faturamento não especificado para o usuário.");
    }
    // Formatted with the initial and the final limit.
    static QString TarvoSPeriodoLimitePeriodoUsuario()
    {
        return QStringLiteral("O período deve estar dentro do limite de lançamentos do usuário: %s a %s.");
    }

    // Date-range base names that take the period ("_MAIORIGUAL" the start,
    // "_MENORIGUAL" the end).
    static QStringList NomesIntervalos();

private:
    QDate lerData(const QString& param, const QString& mensagem);
    void fecharForm();
};
