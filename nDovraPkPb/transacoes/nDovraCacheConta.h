#pragma once
// Reading an account and a quotation from the transaction screens' caches.
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/ListaCds.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACOTACAO.h"
#include "campos/DOVRAMOEDA.h"
#include <QDate>
#include <optional>

struct TnContaCache {
    int Codigo = 0;
    int Tipo = 0;            // 1 synthetic, 2 analytic
    int Modalidade = 0;
    int Moeda = 0;
    int Escritorio = 0;      // 0: common to every office
    QString Descricao;
    QString NomeMoeda;
};

// The account from the accounts cache (loaded when closed); none when absent.
inline std::optional<TnContaCache> LerContaCache(TListaCds& l, int codigo)
{
    if (!l.CdsDovraConta) l.CarregarDovraConta();
    TnClientDataSet& c = *l.CdsDovraConta;
    if (codigo == 0 || !c.Locate(QStringLiteral("CODIGOCONTA"), {codigo})) return std::nullopt;
    TnContaCache r;
    r.Codigo = codigo;
    r.Tipo = c.FieldByName(campos::DOVRACONTA::TIPOCONTA)->AsInteger();
    r.Modalidade = c.FieldByName(campos::DOVRACONTA::MODALIDADECONTA)->AsInteger();
    r.Moeda = c.FieldByName(campos::DOVRACONTA::CODIGOMOEDA)->AsInteger();
    r.Escritorio = c.FieldByName(campos::DOVRACONTA::CODIGOESCRITORIO)->AsInteger();
    r.Descricao = c.FieldByName(campos::DOVRACONTA::DESCRCONTA)->AsString().trimmed();
    if (r.Moeda != 0)
        r.NomeMoeda = PegarValorCampo(campos::DOVRAMOEDA::Tabela, campos::DOVRAMOEDA::NOMEMOEDA,
                                      TnCondicao(QStringLiteral("CODIGOMOEDA = ?"), {r.Moeda}))
                          .toString()
                          .trimmed();
    return r;
}

// The quotation of a currency on a date from the quotations cache (loaded
// when closed); none when the cache holds no such row.
inline std::optional<Decimal> LerCotacaoCache(TListaCds& l, int moeda, const QDate& data)
{
    if (!l.CdsDovraCotacao) l.CarregarDovraCotacao();
    TnClientDataSet& c = *l.CdsDovraCotacao;
    if (!c.Locate(QStringLiteral("CODIGOMOEDA;DATACOTACAO"), {moeda, data})) return std::nullopt;
    return c.FieldByName(campos::DOVRACOTACAO::VALORCOTACAO)->AsDecimal();
}
