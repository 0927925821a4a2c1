/*
 * Turns the sums of an invoice's lines into its taxes and net value, holding no state between
 * calls. SomarItem and SomarItemExcecao add lines to unrounded totals, FecharBases rounds them and
 * adds the exception rows' bases, and Calcular works on an input carrying such closed bases.
 * Inside Calcular one TLiquido passes through INSS, IRRF, ISS and then PIS, COFINS and CSLL, so
 * the order of the steps decides which tax is cut when the net value runs out. The helpers write
 * rates, moved bases and row values through references, and the final roundings come last.
 */
#include "TarvoCalculoImpostosNota_U.h"
#include "impostos/TarvoCalculoPisCofinsCsll.h"
#include "nfse/TarvoSistemaNfse_U.h"

namespace CalculoImpostosNota {

const Decimal kCem(100);

// The net value while the withheld taxes are taken from it.
struct TLiquido {
    // What is left of the gross value; it starts at ValorBruto and becomes the invoice's
    // ValorLiquido.
    Decimal valor;
    // Turns false only when a tax exceeds the remainder. A tax equal to the remainder brings valor
    // to 0 and leaves this true.
    bool positivo = true;
    // A tax larger than what remains takes the remainder and ends the
    // deductions.
    void Deduzir(Decimal& imposto)
    {
        // The tax keeps its computed amount here, as nothing is left to take it from.
        if (!positivo) return;
        if ((valor - imposto).sign() >= 0) {
            valor -= imposto;
        } else {
            // The caller's variable is changed, so the capped amount is also the one reported:
            // with 100 left and a tax of 130, the tax becomes 100 and the net value 0.
            imposto = valor;
            valor = Decimal();
            positivo = false;
        }
    }
};

// Used when a minimum or a negative result cancels the total, so that the rows do not go on
// showing amounts the invoice does not withhold.
void ZerarValores(std::vector<TTarvoExcecaoImposto>& linhas)
{
    for (TTarvoExcecaoImposto& x : linhas) x.ValorImposto = Decimal();
}

// INSS: of the exception rows, or of the invoice's base at the office's
// rate; nothing below the office's minimum.
Decimal CalcularINSS(const TTarvoEntradaImpostosNota& e, const TTarvoCfgImpostosNota& cfg, TTarvoImpostosNota& r, Decimal& aliq)
{
    Decimal inss;
    if (!r.ExcecoesINSS.empty()) {
        for (TTarvoExcecaoImposto& x : r.ExcecoesINSS) {
            // Each row is rounded before it is summed, so the total equals the sum of the rows as
            // shown.
            x.ValorImposto = RoundValor(x.BaseImposto * x.AliqImposto / kCem, 2);
            inss += x.ValorImposto;
        }
        // The minimum is compared with the sum of the rows, not with each row; a total equal to
        // the minimum is kept.
        if (cfg.ValorMinimoINSS > inss) {
            inss = Decimal();
            ZerarValores(r.ExcecoesINSS);
        }
        // The effective rate over the whole INSS base, as the rows may differ: 1000 at 11 and 500
        // at 3.5 give 110 + 17.50 = 127.50, which on a base of 1500 is 8.5.
        aliq = Dividir(inss * kCem, RoundValor(e.BaseINSS, 2));
        return inss;
    }
    // Set before the minimum is tested, so the office's rate is reported even when the amount then
    // drops to 0.
    if (e.BaseINSS.sign() > 0) aliq = cfg.AliqINSS;
    inss = RoundValor(e.BaseINSS * cfg.AliqINSS / kCem, 2);
    if (cfg.ValorMinimoINSS > inss) inss = Decimal();
    return inss;
}

// IRRF of the exception rows: each row on its base plus the earlier bases of
// its rate, less what they withheld; then one row per earlier rate that no
// row took. `valorAnterior` is what was withheld earlier at the last row's
// rate.
Decimal CalcularIRRFExcecoes(const TTarvoEntradaImpostosNota& e, TTarvoImpostosNota& r, Decimal& valorAnterior)
{
    // Marks the earlier entries whose rate some exception row has; the second loop handles only
    // the unmarked ones, so that their bases are not left out.
    std::vector<bool> utilizado(e.IrrfAnterior.size(), false);
    Decimal irrf;
    for (TTarvoExcecaoImposto& x : r.ExcecoesIRRF) {
        Decimal sb, sv;
        for (size_t i = 0; i < e.IrrfAnterior.size(); ++i) {
            const TTarvoIrrfAnterior& b = e.IrrfAnterior[i];
            if (b.AliqImposto != x.AliqImposto) continue;
            sb += b.BaseIRRF;
            sv += b.ValorIRRF;
            utilizado[i] = true;
        }
        // Tax on the accumulated base less what was withheld: a base of 1000 plus 500 earlier at
        // 1.5, with 7.50 withheld, gives 22.50 - 7.50 = 15.00. The result may be negative;
        // CalcularIRRF deals with that on the total.
        x.ValorImposto = RoundValor((x.BaseImposto + sb) * x.AliqImposto / kCem - sv, 2);
        irrf += x.ValorImposto;
        valorAnterior = sv;
    }
    bool tem = false;
    // Never given a CodigoExcecao, so the rows pushed from it keep 0, which tells them from the
    // client's own exceptions.
    TTarvoExcecaoImposto grupo;
    Decimal gBase, gValor;
    // Closes the current rate as a new row. Rows are appended only after the loop over
    // r.ExcecoesIRRF has ended, since push_back may invalidate its iterators.
    auto fecharGrupo = [&] {
        grupo.ValorImposto = RoundValor(gBase * grupo.AliqImposto / kCem - gValor, 2);
        irrf += grupo.ValorImposto;
        r.ExcecoesIRRF.push_back(grupo);
    };
    for (size_t i = 0; i < e.IrrfAnterior.size(); ++i) {
        if (utilizado[i]) continue;
        const TTarvoIrrfAnterior& b = e.IrrfAnterior[i];
        // A group ends when the rate changes, so entries of one rate must be adjacent;
        // IrrfAnterior has to arrive in rate order or a rate would get several rows.
        if (tem && b.AliqImposto != grupo.AliqImposto) {
            fecharGrupo();
            gBase = gValor = Decimal();
        }
        gBase += b.BaseIRRF;
        gValor += b.ValorIRRF;
        // Overwritten by each entry, so a group with several codes or variations carries those of
        // its last entry.
        grupo.AliqImposto = b.AliqImposto;
        grupo.CodigoImposto = b.CodigoImposto;
        grupo.VariacaoImposto = b.VariacaoImposto;
        tem = true;
    }
    // The loop closes a group only on meeting the next rate, so the last one is closed here; with
    // no unmarked entry there is none to close.
    if (tem) fecharGrupo();
    r.IrrfAnteriorUtilizado = true;
    return irrf;
}

// IRRF on the invoice's base plus the earlier bases, less what they
// withheld; nothing below the office's minimum while nothing was withheld
// earlier; never negative.
Decimal CalcularIRRF(const TTarvoEntradaImpostosNota& e, const TTarvoCfgImpostosNota& cfg, TTarvoImpostosNota& r, Decimal& aliq)
{
    Decimal irrf, valorAnterior;
    const bool porExcecoes = !r.ExcecoesIRRF.empty();
    if (porExcecoes) {
        irrf = CalcularIRRFExcecoes(e, r, valorAnterior);
    } else {
        Decimal sb;
        for (const TTarvoIrrfAnterior& b : e.IrrfAnterior) {
            sb += b.BaseIRRF;
            valorAnterior += b.ValorIRRF;
        }
        if (e.BaseIRRF.sign() > 0) aliq = cfg.AliqIRRF;
        // Earlier bases can lift a small invoice over the minimum: at 1.5 with a minimum of 10, a
        // base of 600 alone gives 9.00, but with 500 earlier and nothing withheld it gives 16.50
        // and is withheld.
        irrf = RoundValor((e.BaseIRRF + sb) * cfg.AliqIRRF / kCem - valorAnterior, 2);
    }
    if (valorAnterior.sign() <= 0 && cfg.ValorMinimoImpFederal > irrf) {
        irrf = Decimal();
        ZerarValores(r.ExcecoesIRRF);
    }
    // For example, 100 plus 1000 earlier at 1.5 is 16.50; with 20 already withheld the result is
    // -3.50, so IrrfRetidoAMais becomes 3.50 and the IRRF 0.
    if (irrf.sign() < 0) {
        // An amount withheld is never negative: the excess withheld earlier
        // stays with the earlier invoices.
        r.IrrfRetidoAMais = -irrf;
        irrf = Decimal();
        ZerarValores(r.ExcecoesIRRF);
    }
    // Measured on this invoice's base alone, so tax due on earlier bases raises it above the
    // nominal rate: 16.50 on a base of 600 gives 2.75.
    if (porExcecoes) aliq = Dividir(irrf * kCem, RoundValor(e.BaseIRRF, 2));
    return irrf;
}

// ISS of the exception rows: each row at its rate; below the row's minimum
// at the office's rate or 0, as the row says. The rates are those of the
// unrounded amounts.
void CalcularISSExcecoes(const TTarvoEntradaImpostosNota& e, const TTarvoCfgImpostosNota& cfg, TTarvoImpostosNota& r,
                         Decimal& iss, Decimal& issRet, Decimal& aliq, Decimal& aliqRet)
{
    Decimal bruto, brutoRet;
    bool temNormal = false, temRet = false;
    for (TTarvoExcecaoImposto& x : r.ExcecoesISS) {
        Decimal naoArred = x.BaseImposto * x.AliqImposto / kCem;
        // With IssArredondadoDesde051 the cents are settled once, at the end of Calcular; rounding
        // here as well could change the result.
        Decimal valor = TnSistemasNfse::Sistema(cfg.SistemaNFSe).IssArredondadoDesde051 ? naoArred : RoundValor(naoArred, 2);
        if (x.ValMinISSRetido > valor) {
            // The office's rate replaces the row's: a base of 1000 at 2 gives 20, and under a
            // minimum of 30 with an office rate of 5 it becomes 50. The new amount is not tested
            // against the minimum again.
            if (x.CfgValMinISSRetido == 1) {
                valor = RoundValor(x.BaseImposto * cfg.AliqISS / kCem, 2);
                naoArred = x.BaseImposto * cfg.AliqISS / kCem;
            } else {
                valor = Decimal();
            }
        }
        x.ValorImposto = valor;
        // Only kinds "1" and "2" enter a sum; a row of another kind keeps its ValorImposto but
        // adds to neither ISS.
        if (x.NormalRetido == u"1") {
            iss += valor;
            bruto += naoArred;
            temNormal = true;
        } else if (x.NormalRetido == u"2") {
            issRet += valor;
            brutoRet += naoArred;
            temRet = true;
        }
    }
    if (temNormal) aliq = Dividir(bruto * kCem, RoundValor(e.BaseISS, 2));
    if (temRet) aliqRet = Dividir(brutoRet * kCem, RoundValor(e.BaseISSRetido, 2));
}

// ISS and retained ISS; only the retained one is deducted.
void CalcularISS(const TTarvoEntradaImpostosNota& e, const TTarvoCfgImpostosNota& cfg, TTarvoImpostosNota& r, TLiquido& liquido,
                 Decimal& iss, Decimal& issRet, Decimal& aliq, Decimal& aliqRet)
{
    if (!r.ExcecoesISS.empty()) {
        CalcularISSExcecoes(e, cfg, r, iss, issRet, aliq, aliqRet);
        liquido.Deduzir(issRet);
    } else if (e.RetencaoISSMunicipal) {
        issRet = RoundValor(r.BaseISSRetido * cfg.AliqISS / kCem, 2);
        // Below the minimum the amount changes from retained to normal ISS and its base moves with
        // it: 1000 at 2 is 20, and under a minimum of 30 iss becomes 20, issRet 0 and BaseISS
        // 1000. The deduction below then takes nothing.
        if (cfg.ValorMinimoISSRetidoMunicipal > issRet) {
            r.BaseISS = r.BaseISSRetido;
            r.BaseISSRetido = Decimal();
            iss = issRet;
            issRet = Decimal();
        }
        liquido.Deduzir(issRet);
        if (r.BaseISSRetido.sign() > 0) aliqRet = cfg.AliqISS;
        if (r.BaseISS.sign() > 0) aliq = cfg.AliqISS;
    } else {
        iss = r.BaseISS * cfg.AliqISS / kCem;
        if (!TnSistemasNfse::Sistema(cfg.SistemaNFSe).IssArredondadoDesde051) iss = RoundValor(iss, 2);
        if (r.BaseISS.sign() > 0) aliq = cfg.AliqISS;
    }
}

// PIS, COFINS and CSLL through the suite's calculator: a tax whose earlier
// value is 0 adds its earlier base; the minimum applies only when none of
// the three was withheld earlier.
void CalcularPCC(const TTarvoEntradaImpostosNota& e, const TTarvoCfgImpostosNota& cfg, TTarvoImpostosNota& r, TLiquido& liquido)
{
    TTarvoPccAnterior ant;
    // One set of totals for all earlier invoices; the choices below test these totals, not single
    // invoices.
    for (const TTarvoPccAnterior& b : e.PccAnterior) {
        ant.BaseCSLL += b.BaseCSLL;
        ant.BasePIS += b.BasePIS;
        ant.BaseCOFINS += b.BaseCOFINS;
        ant.ValorCSLL += b.ValorCSLL;
        ant.ValorPIS += b.ValorPIS;
        ant.ValorCOFINS += b.ValorCOFINS;
    }
    TTarvoCalculoPisCofinsCsll calc;
    calc.Pis = e.BasePIS.sign() > 0;
    calc.Cofins = e.BaseCOFINS.sign() > 0;
    calc.Csll = e.BaseCSLL.sign() > 0;
    // An earlier base is added only while its tax is still unwithheld: 1000 now and 500 earlier
    // with value 0 give 1500, but if PIS was withheld on the 500, only 1000 is used. Each tax
    // decides this for itself.
    calc.BasePis = ant.ValorPIS.isZero() ? RoundValor(e.BasePIS + ant.BasePIS, 2) : e.BasePIS;
    calc.BaseCofins = ant.ValorCOFINS.isZero() ? RoundValor(e.BaseCOFINS + ant.BaseCOFINS, 2) : e.BaseCOFINS;
    calc.BaseCsll = ant.ValorCSLL.isZero() ? RoundValor(e.BaseCSLL + ant.BaseCSLL, 2) : e.BaseCSLL;
    calc.AliqPis = calc.Pis ? cfg.AliqPIS : Decimal();
    calc.AliqCofins = calc.Cofins ? cfg.AliqCOFINS : Decimal();
    calc.AliqCsll = calc.Csll ? cfg.AliqCSLL : Decimal();
    calc.ValorPisAnterior = ant.ValorPIS;
    calc.ValorCofinsAnterior = ant.ValorCOFINS;
    calc.ValorCsllAnterior = ant.ValorCSLL;
    // Unlike the bases, the limit is shared: one earlier value other than 0 in any of the three
    // sets it to 0 for all.
    calc.Limite = (ant.ValorPIS.isZero() && ant.ValorCOFINS.isZero() && ant.ValorCSLL.isZero()) ? cfg.LimitePISCOFINSCSLL : Decimal();
    calc.CalcularImpostosRetidos();
    // Copies, so a cut made by Deduzir does not reach the calculator, and the rates read from it
    // below are those before the cut.
    Decimal pis = calc.ValorPisRetido(), cofins = calc.ValorCofinsRetido(), csll = calc.ValorCsllRetido();
    liquido.Deduzir(pis);
    liquido.Deduzir(cofins);
    liquido.Deduzir(csll);
    r.ValorPIS = RoundValor(pis, 2);
    r.ValorCOFINS = RoundValor(cofins, 2);
    r.ValorCSLL = RoundValor(csll, 2);
    r.AliqPIS = RoundValor(calc.AliqPisRetido(), 2);
    r.AliqCOFINS = RoundValor(calc.AliqCofinsRetido(), 2);
    r.AliqCSLL = RoundValor(calc.AliqCsllRetido(), 2);
}

} // namespace CalculoImpostosNota

Decimal TTarvoCalculoImpostosNota::ValorAssinado(const Decimal& valorTotal, int tipoServico)
{
    // The sign is flipped, not forced: for a kind below 1, 50 becomes -50 and -50 becomes 50.
    return tipoServico < 1 ? -valorTotal : valorTotal;
}

void TTarvoCalculoImpostosNota::SomarItem(TTarvoBasesNota& bases, const TTarvoCfgImpostosNota& cfg, const TTarvoTributacaoItem& t,
                                          const Decimal& valorTotal, bool antecipado)
{
    const Decimal assinado = ValorAssinado(valorTotal, t.TipoServico);
    // An advance is counted here in addition to service or bonus, not in place of them.
    if (antecipado) bases.ValorAntecipado += assinado;
    if (assinado.sign() >= 0) bases.ValorServico += assinado;
    else bases.ValorBonif += -assinado;
    // Adds the signed value, so a bonus line lowers the same bases that a service line raises.
    auto somar = [&](const Decimal& aliq, bool contrato, bool servico, Decimal& base) {
        if (aliq.sign() > 0 && servico && contrato) base += assinado;
    };
    if (t.TemContrato) {
        if (!t.ExcecaoIRRF) somar(cfg.AliqIRRF, t.ContratoIRRF, t.ServicoIRRF, bases.BaseIRRF);
        if (!t.ExcecaoINSS) somar(cfg.AliqINSS, t.ContratoINSS, t.ServicoINSS, bases.BaseINSS);
        somar(cfg.AliqCSLL, t.ContratoCSLL, t.ServicoCSLL, bases.BaseCSLL);
        somar(cfg.AliqPIS, t.ContratoPIS, t.ServicoPIS, bases.BasePIS);
        somar(cfg.AliqCOFINS, t.ContratoCOFINS, t.ServicoCOFINS, bases.BaseCOFINS);
    }
    // Outside the contract test, with true in place of a contract flag: ISS depends on the service
    // and the office's rate, not on a contract.
    if (!t.ExcecaoISS) somar(cfg.AliqISS, true, t.ServicoISS, t.RetencaoISSMunicipal ? bases.BaseISSRetido : bases.BaseISS);
}

void TTarvoCalculoImpostosNota::SomarItemExcecao(TTarvoExcecaoImposto& x, const Decimal& valorTotal, int tipoServico, int baseServico)
{
    const Decimal assinado = ValorAssinado(valorTotal, tipoServico);
    x.ValorServico += assinado.sign() >= 0 ? assinado : Decimal();
    x.ValorBonif += assinado.sign() < 0 ? -assinado : Decimal();
    // Uses valorTotal unsigned, since baseServico already carries the sign: a discount of 100 with
    // -1 adds 100 to ValorBonif and -100 to the base. The signed value would turn the subtraction
    // into an addition.
    x.BaseImposto += valorTotal * Decimal(baseServico);
}

TTarvoBasesNota TTarvoCalculoImpostosNota::FecharBases(const TTarvoBasesNota& s, const std::vector<TTarvoExcecaoImposto>& excecoesIRRF,
                                                       const std::vector<TTarvoExcecaoImposto>& excecoesINSS,
                                                       const std::vector<TTarvoExcecaoImposto>& excecoesISS)
{
    TTarvoBasesNota b = s;
    for (const TTarvoExcecaoImposto& x : excecoesIRRF) b.BaseIRRF += x.BaseImposto;
    for (const TTarvoExcecaoImposto& x : excecoesINSS) b.BaseINSS += x.BaseImposto;
    for (const TTarvoExcecaoImposto& x : excecoesISS) {
        if (x.NormalRetido == u"1") b.BaseISS += x.BaseImposto;
        else if (x.NormalRetido == u"2") b.BaseISSRetido += x.BaseImposto;
    }
    // Taken from the unrounded sums, before the loop below rounds them: 10.004 less 0.006 gives
    // 10.00, while the rounded parts would give 10.00 - 0.01 = 9.99.
    b.ValorBruto = RoundValor(s.ValorServico - s.ValorBonif, 2);
    for (Decimal* v : {&b.ValorServico, &b.ValorBonif, &b.ValorAntecipado, &b.BaseIRRF, &b.BaseINSS, &b.BaseCSLL, &b.BasePIS,
                       &b.BaseCOFINS, &b.BaseISS, &b.BaseISSRetido})
        *v = RoundValor(*v, 2);
    return b;
}

TTarvoImpostosNota TTarvoCalculoImpostosNota::Calcular(const TTarvoEntradaImpostosNota& e, const TTarvoCfgImpostosNota& cfg)
{
    using namespace CalculoImpostosNota;
    TTarvoImpostosNota r;
    // The result works on its own copies, because the helpers move the ISS bases, fill in the rows
    // and append to them while the input stays as it was.
    r.BaseISS = e.BaseISS;
    r.BaseISSRetido = e.BaseISSRetido;
    r.ExcecoesINSS = e.ExcecoesINSS;
    r.ExcecoesIRRF = e.ExcecoesIRRF;
    r.ExcecoesISS = e.ExcecoesISS;
    TLiquido liquido{e.ValorBruto};
    Decimal aInss, aIrrf, aIss, aIssRet, irrf, iss, issRet;
    Decimal inss = CalcularINSS(e, cfg, r, aInss);
    liquido.Deduzir(inss);
    // Tested again before ISS, as either INSS or IRRF may have used up the net value; a skipped
    // tax keeps the 0 its variables start with.
    if (liquido.positivo) {
        irrf = CalcularIRRF(e, cfg, r, aIrrf);
        liquido.Deduzir(irrf);
    }
    if (liquido.positivo) CalcularISS(e, cfg, r, liquido, iss, issRet, aIss, aIssRet);
    CalcularPCC(e, cfg, r, liquido);
    r.ValorLiquido = RoundValor(liquido.valor, 2);
    r.ValorINSS = RoundValor(inss, 2);
    r.ValorIRRF = RoundValor(irrf, 2);
    r.ValorISS = TnSistemasNfse::Sistema(cfg.SistemaNFSe).IssArredondadoDesde051 ? ArredondarISS(iss, 2) : RoundValor(iss, 2);
    r.ValorISSRetido = TnSistemasNfse::Sistema(cfg.SistemaNFSe).IssArredondadoDesde051 ? ArredondarISS(issRet, 2) : RoundValor(issRet, 2);
    r.AliqISSRetido = RoundValor(aIssRet, 4);
    r.AliqISS = RoundValor(aIss, 4);
    r.AliqIRRF = RoundValor(aIrrf, 2);
    r.AliqINSS = RoundValor(aInss, 2);
    return r;
}

Decimal TTarvoCalculoImpostosNota::ArredondarISS(const Decimal& valor, int casas)
{
    Decimal p(1);
    for (int i = 0; i < casas; ++i) p *= Decimal(10);
    const Decimal s = valor * p;
    Decimal inteiroS = s.trunc(0);
    // The fraction of the scaled value: 7.128 gives 712.8, so 0.8 is cut, 712 goes up to 713 and
    // the result is 7.13. For a negative value it is zero or below, so the step up is never taken.
    const double frac = (s - inteiroS).toDouble();
    if (frac >= 0.51) inteiroS += Decimal(1);
    return inteiroS / p;
}
